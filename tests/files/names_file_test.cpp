/*
 * Checks the text form of output names and the file that holds them beside a program. The parsing
 * tests run over tables of texts and expect either the names or a message with the line number;
 * the file tests then take one path through several states on disk. A malformed, oversized or
 * non-regular file yields a problem text, while a missing one is no problem. The order of steps in
 * the file tests matters, since later steps replace or reuse what earlier ones left.
 */
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/names_file.h"
#include "scratch_dir.h"

using namespace quintava;
namespace fs = std::filesystem;

namespace {

// Outputs are numbered from 1 and the array from 0, so {3, "valve A"} lands in name[2]. Callers
// must pass 1 to 8, as nothing here checks the number.
OutputNames namesOf(std::vector<std::pair<int, std::string>> given) {
  OutputNames names;
  for (const auto& [output, name] : given) names.name[static_cast<std::size_t>(output - 1)] = name;
  return names;
}

// Each text's names are also written out and parsed again, which must give the same names even
// where the text was not in the written form, such as " 8 = last one " with its blanks.
TEST(NamesText, ReadsWhatItWritesAndWhatAPersonTypes) {
  const struct {
    const char* text;
    OutputNames names;
  } cases[] = {
      {"", {}},
      {"1=pump\n3=valve A\n", namesOf({{1, "pump"}, {3, "valve A"}})},
      {"\r\n 8 = last one \r\n\n2=\n", namesOf({{8, "last one"}})},  // CR LF, blanks, "N=" for none
      {"5=a=b", namesOf({{5, "a=b"}})},                                 // no line end, '=' in a name
      {"4=twelve chars", namesOf({{4, "twelve chars"}})},
  };
  for (const auto& c : cases) {
    const auto parsed = parseNamesText(c.text);
    // The message is evaluated only on failure, so std::get<std::string> is not reached while the
    // variant holds names, where it would throw.
    ASSERT_TRUE(std::holds_alternative<OutputNames>(parsed)) << c.text << ": " << std::get<std::string>(parsed);
    EXPECT_EQ(std::get<OutputNames>(parsed), c.names) << c.text;
    EXPECT_EQ(std::get<OutputNames>(parseNamesText(namesFileText(c.names))), c.names) << c.text;
  }
  // Lines come out by output number, not in the order the names were given.
  EXPECT_EQ(namesFileText(namesOf({{3, "valve A"}, {1, "pump"}})), "1=pump\n3=valve A\n");
}

TEST(NamesText, AMalformedLineIsNamedWithWhy) {
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {"1=pump\npump\n", "line 2: no '=' (each line is N=name)"},
      {"9=x\n", "line 1: \"9\" is not an output 1-8"},
      {"0=x\n", "line 1: \"0\" is not an output 1-8"},
      {"12=x\n", "line 1: \"12\" is not an output 1-8"},
      {"=x\n", "line 1: \"\" is not an output 1-8"},
      {"2=a\n\n2=b\n", "line 3: output 2 is named twice"},
      {"1=thirteen char\n", "line 1: the name of output 1: 13 characters, more than 12"},
      {"1=tab\there\n", "line 1: the name of output 1: a character other than printable ASCII"},
      {"1=caf\xC3\xA9\n", "line 1: the name of output 1: a character other than printable ASCII"},
      {"6=out2\n", "line 1: the name of output 6: out2 stands for an output without a name"},
  };
  for (const auto& c : cases) {
    const auto parsed = parseNamesText(c.text);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.text;
    EXPECT_EQ(std::get<std::string>(parsed), c.problem);
  }
}

// Only a final .dat is replaced, in capitals or small letters; other names get .names added. In
// "d/.dat" nothing stands before the dot, so the name is kept whole.
TEST(NamesText, LivesBesideTheProgramFile) {
  const struct {
    const char* program;
    const char* names;
  } cases[] = {
      {"prog.dat", "prog.names"}, {"sub/PROG.DAT", "sub/PROG.names"}, {"prog", "prog.names"},
      {"prog.txt", "prog.txt.names"}, {"dir.dat/x", "dir.dat/x.names"}, {"d/.dat", "d/.dat.names"},
  };
  for (const auto& c : cases) EXPECT_EQ(namesFilePath(c.program), c.names) << c.program;
}

// The base is constructed first, and program_ needs its dir_. Only the path is used: these tests
// never create prog.dat itself.
class NamesFile : public ScratchFile {
 protected:
  NamesFile() : ScratchFile("prog.names"), program_((dir_ / "prog.dat").string()) {}
  std::string program_;
};

TEST_F(NamesFile, ReadBesideTheProgram) {
  NamesRead none = readNamesFor(program_);
  EXPECT_EQ(none.names, OutputNames{});
  EXPECT_EQ(none.problem, "");  // no names file: no names, nothing wrong

  put("2=valve A\n");
  const NamesRead read = readNamesFor(program_);
  EXPECT_EQ(read.names, namesOf({{2, "valve A"}}));
  EXPECT_EQ(read.path, path_);
  EXPECT_EQ(read.problem, "");

  put("2=valve A\n2=pump\n");
  const NamesRead malformed = readNamesFor(program_);
  EXPECT_EQ(malformed.names, OutputNames{});  // none of a malformed file's names
  EXPECT_EQ(malformed.problem, "line 2: output 2 is named twice");

  // Blank lines are valid text, so the length alone, one byte over the limit, gets this file
  // refused.
  put(std::string(kNamesFileReadLimit + 1, '\n'));
  EXPECT_EQ(readNamesFor(program_).problem, "longer than 4 KiB, no names file");

  // mkfifo fails on a name that exists, so the file goes first. A plain blocking open for reading
  // would wait here, as the FIFO has no writer.
  fs::remove(path_);
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  EXPECT_EQ(readNamesFor(program_).problem, "Not a regular file");  // and never a hang
}

TEST_F(NamesFile, WrittenAsEveryFileIsAndEmptiedWhenTheNamesGo) {
  ASSERT_TRUE(writeNamesFor(program_, OutputNames{}));
  EXPECT_FALSE(fs::exists(path_));  // a program without names makes no file

  ASSERT_TRUE(writeNamesFor(program_, namesOf({{1, "pump"}, {8, "horn"}})));
  EXPECT_EQ(content(), "1=pump\n8=horn\n");

  // Through a link to the names file, as a program file is saved through one.
  fs::rename(path_, dir_ / "shared.names");
  fs::create_symlink("shared.names", path_);
  // Having no names empties an existing file, whereas above it created none.
  ASSERT_TRUE(writeNamesFor(program_, OutputNames{}));
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(test::readFile(dir_ / "shared.names"), "");  // no stale names stay with the program

  // This removes the link itself, not shared.names, and frees the name for a folder.
  fs::remove(path_);
  fs::create_directory(path_);
  EXPECT_EQ(writeNamesFor(program_, namesOf({{1, "pump"}})).error(), EISDIR);
}

}  // namespace
