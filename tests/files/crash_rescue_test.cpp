// What a crash writes from its signal handler: the kept program under the rescue file's names.
#include "files/crash_rescue.h"

#include <fcntl.h>
#include <unistd.h>

#include "files/program_file.h"
#include "files/unique_fd.h"
#include "scratch_dir.h"

namespace quintava {
namespace {

class CrashRescueTest : public ScratchDir {
 protected:
  void SetUp() override { CrashRescue::keep({}); }
  void TearDown() override { CrashRescue::keep({}); }
  UniqueFd folder() const { return UniqueFd{::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)}; }
};

TEST_F(CrashRescueTest, WritesTheLastKeptProgramUnderTheFirstFreeNameAndNamesIt) {
  StepProgram p;
  initStepProgram(p);
  p.stepOutputs[0] = 5;
  const std::string first = *programFileBytes(p);
  p.stepOutputs[0] = 6;
  const std::string last = *programFileBytes(p);
  CrashRescue::keep(first);
  CrashRescue::keep(last);
  // The first name is someone's file, the second a link planted to a file of ours: both are taken.
  test::writeFile(dir_ / "quintava-unsaved.dat", "taken");
  test::writeFile(dir_ / "mine", "mine");
  std::filesystem::create_symlink(dir_ / "mine", dir_ / "quintava-unsaved-2.dat");
  const UniqueFd d = folder();
  const char* note = CrashRescue::writeKept(d.get());
  ASSERT_NE(note, nullptr);
  EXPECT_STREQ(note, "quintava: unsaved edits written to quintava-unsaved-3.dat\n");
  EXPECT_EQ(test::readFile(dir_ / "quintava-unsaved-3.dat"), last);
  EXPECT_EQ(test::readFile(dir_ / "quintava-unsaved.dat"), "taken");
  EXPECT_EQ(test::readFile(dir_ / "mine"), "mine") << "written through a link";
}

// As the orderly rescue: the names beside the program, and a names file there takes the number.
TEST_F(CrashRescueTest, TheNamesKeptGoBesideTheProgramUnderTheSameNumber) {
  StepProgram p;
  initStepProgram(p);
  const std::string bytes = *programFileBytes(p);
  CrashRescue::keep(bytes, "1=pump\n");
  test::writeFile(dir_ / "quintava-unsaved.names", "1=stale\n");
  const UniqueFd d = folder();
  const char* note = CrashRescue::writeKept(d.get());
  ASSERT_NE(note, nullptr);
  EXPECT_STREQ(note, "quintava: unsaved edits written to quintava-unsaved-2.dat\n");
  EXPECT_EQ(test::readFile(dir_ / "quintava-unsaved-2.dat"), bytes);
  EXPECT_EQ(test::readFile(dir_ / "quintava-unsaved-2.names"), "1=pump\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "quintava-unsaved.dat"));
  EXPECT_EQ(test::readFile(dir_ / "quintava-unsaved.names"), "1=stale\n");
}

TEST_F(CrashRescueTest, NothingKeptWritesNothing) {
  CrashRescue::keep("TarvolindQuintava\r\n");
  CrashRescue::keep({});  // saved since: nothing is unsaved
  const UniqueFd d = folder();
  EXPECT_EQ(CrashRescue::writeKept(d.get()), nullptr);
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

}  // namespace
}  // namespace quintava
