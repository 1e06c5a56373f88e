/*
 * Tests the program file format in memory first and then on disk. `programFileBytes` turns a
 * StepProgram into text, `parseProgramFile` splits text into tokens without judging their values,
 * and `applyLoadedProgram` turns those tokens into numbers and resets the editing state. The disk
 * tests run `saveProgramTo` and `loadProgramFrom` in a scratch directory and check that a failure
 * leaves the target file, the directory and the program in memory as they were. Saves that need
 * tighter limits or fewer rights run in a forked child, so the test process keeps its own.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "scratch_dir.h"
#include "files/program_file.h"
#include "files/program_file_io.h"
#include "model/number_text.h"
#include "model/step_program.h"

using namespace quintava;
using quintava::test::readFile;
using quintava::test::writeFile;
namespace fs = std::filesystem;

namespace {

// Holds no line end, so that tests can put any separator, or a wrong one, right after it.
const std::string kHeader = "TarvolindQuintava";

StepProgram startupProgram() {
  StepProgram p;
  initStepProgram(p);
  return p;
}

// Header, then 50 slots whose tokens come from `slot`, then the length; `sep` between tokens.
std::string fileOf(const std::string& sep, const std::function<std::string(int)>& slot,
                   const std::string& length) {
  std::string s = kHeader;
  // The separator goes before each slot and before the length, so the text ends with the last
  // character of the length.
  for (int i = 0; i < kMaxSteps; ++i) s += sep + slot(i);
  return s + sep + length;
}

// With the default length this is the file of the start-up program, byte for byte; the two blanks
// are the separator and the leading blank of the delay text " 1".
std::string standardFile(const std::string& length = "1") {
  return fileOf("\r\n", [](int) { return std::string("0  1"); }, length);
}



// An edited program that differs from the start-up one in every kind of field.
StepProgram editedProgram() {
  StepProgram p = startupProgram();
  p.stepOutputs[3] = 17;
  p.delayText[3] = "42";
  p.stepDelays[3] = 42;
  p.programLength = 7;
  // The current step and the modified flag are not stored in the file, but a successful save or
  // load resets both. Values other than 0 and false make that reset, or its absence after a
  // failure, visible.
  p.currentStep = 9;
  p.programModified = true;
  return p;
}

class FilesOnDisk : public ScratchDir {
 protected:
  // Names in the directory, so a left-over temporary file shows.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    // A directory iterator gives names in no particular order, so they are sorted before being
    // compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
};

}  // namespace

// The size is 17 for the header, 50 times 6 for CR LF and "0  1", 2 for the last CR LF and 1 for
// the length digit: 17 + 300 + 2 + 1 = 320. No line end follows the length.
TEST(ProgramFileWrite, StartupProgramIsExactly320Bytes) {
  const auto bytes = programFileBytes(startupProgram());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 320u);
  EXPECT_EQ(*bytes, standardFile());
  EXPECT_EQ(bytes->back(), '1');
}

TEST(ProgramFileWrite, LinesCarryMaskSignedAndDelayTextAsHeld) {
  StepProgram p = startupProgram();
  p.stepOutputs[0] = 255;
  p.delayText[0] = "12";
  p.stepOutputs[1] = 5;
  p.delayText[1] = formatDelay(7);
  p.delayText[2] = "1";                          // as a file left it: one blank
  // The mask is held unsigned, so -5 is stored as 65531; the writer has to read it as signed again
  // to give "-5".
  p.stepOutputs[3] = static_cast<uint16_t>(-5);  // a negative mask from a file
  p.programLength = 50;
  const auto bytes = programFileBytes(p);
  ASSERT_TRUE(bytes);
  std::istringstream lines(*bytes);
  std::string line;
  std::vector<std::string> got;
  while (std::getline(lines, line)) got.push_back(line);
  // The header, 50 slots and the length make 52 lines. getline splits at LF only, so the CR stays
  // at the end of each line but the last.
  ASSERT_EQ(got.size(), 52u);
  EXPECT_EQ(got[1], "255 12\r");
  EXPECT_EQ(got[2], "5  7\r");
  EXPECT_EQ(got[3], "0 1\r");
  EXPECT_EQ(got[4], "-5  1\r");
  EXPECT_EQ(got[51], "50");
}

// Mask and length have room for three characters each, sign included: 999 and -99 fit, 1000 and
// -100 do not. The writer refuses the whole program instead of cutting a field short, as the
// reader would not take a longer token.
TEST(ProgramFileWrite, RefusesFieldsTheFormatCannotCarry) {
  // 999 from a file with the low bits switched on in the editor needs four characters.
  StepProgram wide = startupProgram();
  wide.stepOutputs[10] = 1023;
  EXPECT_FALSE(programFileBytes(wide));
  StepProgram negative = startupProgram();
  negative.stepOutputs[0] = static_cast<uint16_t>(-100);
  EXPECT_FALSE(programFileBytes(negative));
  StepProgram longLength = startupProgram();
  longLength.programLength = 1000;
  EXPECT_FALSE(programFileBytes(longLength));
  // The limits themselves are accepted, even for a length of -99, because only the width of a
  // field is checked here and not its meaning.
  StepProgram widest = startupProgram();
  widest.stepOutputs[0] = 999;
  widest.stepOutputs[1] = static_cast<uint16_t>(-99);
  widest.programLength = -99;
  EXPECT_TRUE(programFileBytes(widest));
}

// The parser keeps tokens as text, so "x" or "300" is accepted at this stage. LF, tab, VT, FF and
// blank separate tokens. A CR is simply dropped, so "2\r5\r5" reads as 255.
TEST(ProgramFileRead, AcceptedLayoutsAndValues) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string outputs0, delay0, outputs49, delay49, length;
  };
  const auto plain = [](int) { return std::string("0  1"); };
  const auto numbered = [](int i) { return std::to_string(i) + " " + formatDelay(i % 99 + 1); };
  const Case cases[] = {
      {"standard", standardFile(), "0", "1", "0", "1", "1"},
      {"one blank between fields", fileOf("\r\n", [](int) { return std::string("0 1"); }, "1"),
       "0", "1", "0", "1", "1"},
      {"all on one line", fileOf(" ", plain, "1"), "0", "1", "0", "1", "1"},
      {"empty lines, tabs, VT and FF between tokens", fileOf("\r\n\r\n\t\v\f ", plain, "1"), "0",
       "1", "0", "1", "1"},
      {"LF only", fileOf("\n", numbered, "50"), "0", "1", "49", "50", "50"},
      {"white space before the header", "\r\n \t" + standardFile(), "0", "1", "0", "1", "1"},
      {"values out of range kept", fileOf("\r\n", [](int) { return std::string("300 -5"); }, "99"),
       "300", "-5", "300", "-5", "99"},
      {"widest fields", fileOf(" ", [](int) { return std::string("-99 -9"); }, "999"), "-99",
       "-9", "-99", "-9", "999"},
      {"not numbers", fileOf(" ", [](int) { return std::string("x 7x"); }, "x"), "x", "7x", "x",
       "7x", "x"},
      {"CR dropped inside a token", fileOf("\r\n", [](int) { return std::string("2\r5\r5 1\r2"); },
                                           "1\r0"),
       "255", "12", "255", "12", "10"},
      {"Ctrl-Z ends the text after the length", standardFile("12") + "\x1A" "99 junk", "0", "1",
       "0", "1", "12"},
      {"Ctrl-Z right after the digits", standardFile("1") + "\x1A" "5", "0", "1", "0", "1", "1"},
      {"anything after the length is not read", standardFile("3") + "\r\n 1234567 garbage \x01",
       "0", "1", "0", "1", "3"},
  };
  // Looking at the first slot, the last slot and the length is enough to show a token lost or
  // doubled on the way, since everything after it would shift.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto content = parseProgramFile(c.bytes);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->outputsText[0], c.outputs0);
    EXPECT_EQ(content->delayText[0], c.delay0);
    EXPECT_EQ(content->outputsText[49], c.outputs49);
    EXPECT_EQ(content->delayText[49], c.delay49);
    EXPECT_EQ(content->lengthText, c.length);
  }
}

// Each input breaks one rule: the header must match exactly, all 50 slots and the length must be
// there, and no token may be wider than its field, which is three characters for masks and length
// and two for delays.
TEST(ProgramFileRead, RefusedFiles) {
  const auto plain = [](int) { return std::string("0  1"); };
  // Starts at the CR LF after the header, so another header can be put in front of an otherwise
  // valid file.
  const std::string body = standardFile().substr(kHeader.size());
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"blanks only", "  \r\n\t \r\n"},
      {"header in other case", "tarvolindquintava" + body},
      {"header one character short", "TarvolindQuintav" + body},
      {"header one character more", "TarvolindQuintavaX" + body},
      {"header glued to the first token by a CR-only line end", fileOf("\r", plain, "1")},
      {"header only", kHeader + "\r\n"},
      {"stops inside the slots", standardFile().substr(0, 100)},
      {"stops before the length", standardFile().substr(0, 319)},
      {"Ctrl-Z before the length", standardFile().substr(0, 200) + "\x1A" + standardFile()},
      {"outputs token of four characters", fileOf(" ", [](int i) {
         return std::string(i == 20 ? "1000 1" : "0 1");
       }, "1")},
      {"delay token of three characters", fileOf(" ", [](int i) {
         return std::string(i == 49 ? "0 100" : "0 1");
       }, "1")},
      {"length token of four characters", standardFile("1000")},
      {"NUL bytes are not white space", kHeader + std::string(300, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(parseProgramFile(c.bytes));
  }
}

// The parser can be fed in pieces of any size and keeps its place between calls. A token counts
// only once white space after it shows that it has ended.
TEST(ProgramFileRead, DecidesAsSoonAsTheLengthOrAFaultIsSeen) {
  ProgramFileParser parser;
  const std::string file = standardFile("42");
  // Byte by byte, the way a reader with a tiny buffer would see it.
  for (std::size_t i = 0; i + 1 < file.size(); ++i)
    ASSERT_EQ(parser.feed(file.substr(i, 1)), ProgramFileParser::State::Reading) << i;
  // parseProgramFile takes the end of its input as the end of the length, but feed cannot know
  // that no more bytes will come.
  EXPECT_EQ(parser.feed("2"), ProgramFileParser::State::Reading);  // "42" might go on
  EXPECT_EQ(parser.feed(" "), ProgramFileParser::State::Complete);
  EXPECT_EQ(parser.content().lengthText, "42");

  ProgramFileParser wrong;
  // These ten characters can no longer become the right header, yet the state stays Reading: the
  // header is judged as a whole token when the blank arrives.
  EXPECT_EQ(wrong.feed("Tarvolind_"), ProgramFileParser::State::Reading);
  EXPECT_EQ(wrong.feed("Quintava "), ProgramFileParser::State::Incorrect);
}

TEST(ProgramFileRead, RoundTripKeepsValuesAndDropsTheLeadingBlankOfDelays) {
  StepProgram p = startupProgram();
  for (int i = 0; i < kMaxSteps; ++i) {
    p.stepOutputs[i] = static_cast<uint16_t>(i * 5);
    // Delays run from 1 to 50, so slots 0 to 8 have texts with a leading blank and the other slots
    // have two digits.
    p.delayText[i] = formatDelay(i + 1);
    p.stepDelays[i] = static_cast<int16_t>(i + 1);
  }
  p.programLength = 33;
  const auto bytes = programFileBytes(p);
  ASSERT_TRUE(bytes);
  const auto content = parseProgramFile(*bytes);
  ASSERT_TRUE(content);
  StepProgram back = startupProgram();
  applyLoadedProgram(back, *content);
  EXPECT_EQ(back.stepOutputs, p.stepOutputs);
  EXPECT_EQ(back.stepDelays, p.stepDelays);
  EXPECT_EQ(back.programLength, 33);
  // The blank before a single digit is white space to the reader: " 7" comes back as "7".
  EXPECT_EQ(back.delayText[6], "7");
  EXPECT_EQ(back.delayText[9], "10");
  // From then on the file is stable: saved again, it reads back the same.
  const auto again = programFileBytes(back);
  ASSERT_TRUE(again);
  // The nine single-digit delays lose their leading blank on loading, so the second file is
  // shorter than the first though its values are the same.
  EXPECT_NE(*again, *bytes);
  const auto content2 = parseProgramFile(*again);
  ASSERT_TRUE(content2);
  EXPECT_EQ(content2->delayText, content->delayText);
  EXPECT_EQ(content2->outputsText, content->outputsText);
}

TEST(ProgramFileRead, ApplyingSetsValuesAndTheLoadedState) {
  // Slot 0 holds values out of range, slot 1 negative ones and the others a mask that is no
  // number. Loading keeps the first two kinds as they are, without clamping, and turns "x" into 0.
  const auto content = parseProgramFile(
      fileOf("\r\n", [](int i) { return std::string(i == 0 ? "300 0" : i == 1 ? "-5 -5" : "x 1"); },
             "99"));
  ASSERT_TRUE(content);
  // Starting from an edited program shows that loading replaces old contents and does not merge
  // with them.
  StepProgram p = editedProgram();
  applyLoadedProgram(p, *content);
  EXPECT_EQ(p.stepOutputs[0], 300);
  EXPECT_EQ(p.stepDelays[0], 0);
  EXPECT_EQ(p.stepOutputs[1], static_cast<uint16_t>(-5));
  EXPECT_EQ(p.stepDelays[1], -5);
  EXPECT_EQ(p.stepOutputs[2], 0);
  EXPECT_EQ(p.delayText[2], "1");
  EXPECT_EQ(p.stepOutputs[3], 0);  // the edit of slot 3 is replaced
  EXPECT_EQ(p.stepDelays[3], 1);
  EXPECT_EQ(p.programLength, 99);
  EXPECT_EQ(p.currentStep, 0);
  EXPECT_FALSE(p.programModified);
}

using ProgramFileDisk = FilesOnDisk;

TEST_F(ProgramFileDisk, SaveWritesTheBytesAndSetsTheSavedFlags) {
  StepProgram p = editedProgram();
  const fs::path target = dir_ / "prog.dat";
  ASSERT_TRUE(saveProgramTo(target, p));
  // Compared with a fresh copy, since the save has already changed the flags of p.
  EXPECT_EQ(readFile(target), *programFileBytes(editedProgram()));
  EXPECT_EQ(p.currentStep, 0);
  EXPECT_FALSE(p.programModified);
  EXPECT_EQ(entries(), std::vector<std::string>{"prog.dat"});
}

TEST_F(ProgramFileDisk, SaveReplacesAnExistingFileAndKeepsItsMode) {
  const fs::path target = dir_ / "prog.dat";
  // The old file is much longer than the 320 bytes saved over it, so any part of it left at the
  // end would show.
  writeFile(target, std::string(5000, 'z'));
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  StepProgram p = startupProgram();
  ASSERT_TRUE(saveProgramTo(target, p));
  EXPECT_EQ(readFile(target), standardFile());
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // Masks away the file type bits of st_mode and leaves the permissions.
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // The umask belongs to the whole process. The result is kept in a bool so that the old umask is
  // back before an ASSERT can leave the test; 0666 without the bits of 027 gives 0640.
  const mode_t old = ::umask(027);
  const fs::path fresh = dir_ / "new.dat";
  const bool saved = saveProgramTo(fresh, p).ok();
  ::umask(old);
  ASSERT_TRUE(saved);
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);  // 0666 less the umask
  EXPECT_EQ(entries(), (std::vector<std::string>{"new.dat", "prog.dat"}));
}

// The first three targets fail on the file system, the last because mask 1023 needs four
// characters. The last one names an existing file, which must keep its contents.
TEST_F(ProgramFileDisk, FailedSaveChangesNothing) {
  const fs::path notADir = dir_ / "file";
  writeFile(notADir, "x");
  fs::create_directory(dir_ / "sub");
  const fs::path earlier = dir_ / "sub" / "keep.dat";
  writeFile(earlier, "earlier contents");
  StepProgram wide = editedProgram();
  wide.stepOutputs[0] = 1023;
  const struct {
    const char* name;
    fs::path target;
    StepProgram program;
  } cases[] = {
      {"directory is a file", notADir / "prog.dat", editedProgram()},
      {"directory missing", dir_ / "none" / "prog.dat", editedProgram()},
      {"target is a directory", dir_ / "sub", editedProgram()},
      {"a field that does not fit", earlier, wide},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StepProgram p = c.program;
    EXPECT_FALSE(saveProgramTo(c.target, p));
    // The whole program is compared, so a save that cleared the modified flag before failing would
    // be caught.
    EXPECT_EQ(p, c.program);
  }
  EXPECT_EQ(readFile(earlier), "earlier contents");
  EXPECT_EQ(entries(), (std::vector<std::string>{"file", "sub"}));
  EXPECT_EQ(fs::directory_iterator(dir_ / "sub")->path().filename(), "keep.dat");
}

namespace {
// Runs a save in a child process, which may then drop privileges or limits without touching the
// test process. Returns whether the child saved, or nullopt if it did not exit normally.
std::optional<bool> saveInChild(const fs::path& target,
                                       const std::function<void()>& prepare) {
  // The child inherits a copy of the test's memory, so `prepare` and the save change nothing in
  // the parent; only the exit status comes back.
  const pid_t pid = ::fork();
  if (pid == 0) {
    prepare();
    StepProgram p = startupProgram();
    p.programModified = true;
    const bool saved = saveProgramTo(target, p).ok();
    // The flags must stay as they were when the save fails.
    const bool flagsRight = saved != p.programModified;
    ::_exit(flagsRight ? static_cast<int>(saved) : 99);
  }
  int status = 0;
  // The order matters: there is no child to wait for if fork failed, and WEXITSTATUS has a meaning
  // only after WIFEXITED. A child killed by a signal gives nullopt, which equals neither true nor
  // false in the tests.
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) == 99)
    return std::nullopt;
  return WEXITSTATUS(status) == 1;
}
}  // namespace

TEST_F(ProgramFileDisk, SaveBeyondTheFileSizeLimitKeepsTheEarlierFile) {
  const fs::path target = dir_ / "prog.dat";
  const std::string earlier = "TarvolindQuintava earlier file, longer than the limit below";
  writeFile(target, earlier);
  const auto outcome = saveInChild(target, [] {
    ::signal(SIGXFSZ, SIG_IGN);  // write() then fails with EFBIG instead of killing the process
    // The start-up program takes 320 bytes, so writing it runs into the limit of 100 partway. The
    // earlier file survives only if the new bytes do not go straight into it.
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(outcome, false);
  EXPECT_EQ(readFile(target), earlier);
  EXPECT_EQ(entries(), std::vector<std::string>{"prog.dat"});

  // The same child without the limit saves, so the limit is what made it fail.
  EXPECT_EQ(saveInChild(target, [] {}), true);
  EXPECT_EQ(readFile(target), standardFile());
}

TEST_F(ProgramFileDisk, SaveIntoADirectoryWithoutWritePermissionKeepsTheEarlierFile) {
  // Root writes anywhere, so the child becomes an ordinary user first.
  const fs::path target = dir_ / "prog.dat";
  writeFile(target, "earlier");
  ASSERT_EQ(::chmod(target.c_str(), 0666), 0);  // the file itself is writable, the directory not
  // Without write permission the directory takes no new names. The save must then fail and not
  // fall back to writing over the file in place.
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  const auto asNobody = [] {
    // The group goes first, because a process that has given up root may no longer change it. A
    // test not run as root keeps its user, and the modes set here bind the owner as well.
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(98);
  };
  EXPECT_EQ(saveInChild(target, asNobody), false);
  EXPECT_EQ(readFile(target), "earlier");
  EXPECT_EQ(entries(), std::vector<std::string>{"prog.dat"});

  // A file the user may not write is not replaced either, though the directory allows it.
  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  // Replacing a name needs rights on the directory only, so the save has to look at the
  // permissions of the file itself to refuse this one.
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  EXPECT_EQ(saveInChild(target, asNobody), false);
  EXPECT_EQ(readFile(target), "earlier");
  ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
  // With both the directory and the file writable the same child succeeds, so the permissions were
  // what stopped it before.
  EXPECT_EQ(saveInChild(target, asNobody), true);
  EXPECT_EQ(readFile(target), standardFile());
}

TEST_F(ProgramFileDisk, LoadReplacesTheProgram) {
  const fs::path file = dir_ / "a.dat";
  writeFile(file, fileOf("\r\n", [](int i) { return std::to_string(i) + " 1"; }, "12"));
  StepProgram p = editedProgram();
  ASSERT_TRUE(loadProgramFrom(file, p));
  // Slot 49 lies beyond the length of 12 and is loaded all the same: slots after the end keep
  // their contents.
  EXPECT_EQ(p.stepOutputs[49], 49);
  EXPECT_EQ(p.delayText[49], "1");
  EXPECT_EQ(p.programLength, 12);
  EXPECT_EQ(p.currentStep, 0);
  EXPECT_FALSE(p.programModified);
}

TEST_F(ProgramFileDisk, FailedLoadChangesNothing) {
  writeFile(dir_ / "wrong.dat", "tarvolindquintava" + standardFile().substr(kHeader.size()));
  writeFile(dir_ / "short.dat", standardFile().substr(0, 250));
  // Three megabytes of white space hold no token at all, so the load has to give up without having
  // seen even a header.
  writeFile(dir_ / "blanks.dat", std::string(3 << 20, ' '));
  fs::create_directory(dir_ / "dir.dat");
  // Opening a FIFO for reading normally blocks until a writer comes, so a load that did not guard
  // against it would hang the test.
  ASSERT_EQ(::mkfifo((dir_ / "fifo.dat").c_str(), 0600), 0);
  const struct {
    const char* name;
    fs::path path;
    int error;
  } cases[] = {
      {"missing", dir_ / "none.dat", ENOENT},
      {"directory", dir_ / "dir.dat", EISDIR},
      {"FIFO without a writer", dir_ / "fifo.dat", kNotRegularFile},
      {"endless device", "/dev/zero", kNotRegularFile},
      {"wrong header", dir_ / "wrong.dat", kIncorrectContents},
      {"runs out of tokens", dir_ / "short.dat", kIncorrectContents},
      {"megabytes of blanks", dir_ / "blanks.dat", kIncorrectContents},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StepProgram p = editedProgram();
    EXPECT_EQ(loadProgramFrom(c.path, p).error(), c.error);
    // Covers the current step and the modified flag too, so a load may not touch the program until
    // the contents are known to be complete.
    EXPECT_EQ(p, editedProgram());
  }
}

TEST_F(ProgramFileDisk, LoadStopsReadingAfterTheLength) {
  // A whole program followed by 10 MB: only the start is read.
  const fs::path file = dir_ / "big.dat";
  {
    std::ofstream out(file, std::ios::binary);
    // The blank ends the length token. Without it the token would go on as "8qqq", too wide for
    // the field, and the file would be refused.
    out << standardFile("8") << ' ';
    const std::string block(1 << 20, 'q');
    for (int i = 0; i < 10; ++i) out << block;
  }
  StepProgram p = startupProgram();
  EXPECT_TRUE(loadProgramFrom(file, p));
  EXPECT_EQ(p.programLength, 8);
}
