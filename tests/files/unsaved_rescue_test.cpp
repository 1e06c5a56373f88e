// The file unsaved edits are rescued to when the program is ended by a signal.
#include "files/unsaved_rescue.h"

#include <sys/stat.h>
#include <unistd.h>

#include "files/names_file.h"
#include "files/program_file.h"
#include "scratch_dir.h"

namespace quintava {
namespace {

class UnsavedRescue : public ScratchDir {
 protected:
  StepProgram edited() const {
    StepProgram p;
    initStepProgram(p);
    p.stepOutputs[0] = 5;
    p.delayText[0] = "42";
    p.programLength = 3;
    p.programModified = true;
    return p;
  }
};

TEST_F(UnsavedRescue, WritesAProgramFileUnderTheFirstFreeNameAndNeverOverAnother) {
  const StepProgram program = edited();
  const auto first = rescueProgram(program, {}, dir_.string());
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, (dir_ / "quintava-unsaved.dat").string());
  EXPECT_EQ(test::readFile(*first), *programFileBytes(program));

  test::writeFile(dir_ / "quintava-unsaved-2.dat", "taken");
  const auto third = rescueProgram(program, {}, dir_.string());
  ASSERT_TRUE(third);
  EXPECT_EQ(*third, (dir_ / "quintava-unsaved-3.dat").string());
  EXPECT_EQ(test::readFile(dir_ / "quintava-unsaved-2.dat"), "taken");
  EXPECT_EQ(test::readFile(*first), *programFileBytes(program)) << "the first rescue file was written over";
  // Nothing is left behind but the rescue files themselves.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 3);
}

// The outputs' names go beside the rescued program, where loading it reads them: a save of it over
// the program it came from keeps them. A names file left from before takes its number, or the
// rescued program would be loaded with those names.
TEST_F(UnsavedRescue, TheOutputsNamesGoBesideItAndANamesFileThereTakesTheNumber) {
  OutputNames names;
  names.name[0] = "pump";
  names.name[3] = "valve A";
  test::writeFile(dir_ / "quintava-unsaved.names", "1=stale\n");
  const auto path = rescueProgram(edited(), names, dir_.string());
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, (dir_ / "quintava-unsaved-2.dat").string());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "quintava-unsaved.dat"));
  EXPECT_EQ(test::readFile(dir_ / "quintava-unsaved.names"), "1=stale\n");
  const NamesRead read = readNamesFor(*path);
  EXPECT_EQ(read.problem, "");
  EXPECT_EQ(read.names, names);

  // Without names no names file is made.
  const auto plain = rescueProgram(edited(), {}, dir_.string());
  ASSERT_TRUE(plain);
  EXPECT_EQ(*plain, (dir_ / "quintava-unsaved-3.dat").string());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "quintava-unsaved-3.names"));
}

TEST_F(UnsavedRescue, ADirectoryThatCannotBeWrittenGivesNothing) {
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  // Root writes anywhere, so the rescue runs as an ordinary user in a child.
  const std::string dir = dir_.string();
  const int status = test::runAsOrdinaryUser([&] { return rescueProgram(edited(), {}, dir) ? 1 : 0; });
  EXPECT_EQ(status, 0) << "a rescue file was reported in a directory nobody may write";
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

}  // namespace
}  // namespace quintava
