// The file unsaved edits are rescued to when the program is ended by a signal.
#include "files/unsaved_rescue.h"

#include <sys/stat.h>
#include <unistd.h>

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
  const auto first = rescueProgram(program, dir_.string());
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, (dir_ / "quintava-unsaved.dat").string());
  EXPECT_EQ(test::readFile(*first), *programFileBytes(program));

  test::writeFile(dir_ / "quintava-unsaved-2.dat", "taken");
  const auto third = rescueProgram(program, dir_.string());
  ASSERT_TRUE(third);
  EXPECT_EQ(*third, (dir_ / "quintava-unsaved-3.dat").string());
  EXPECT_EQ(test::readFile(dir_ / "quintava-unsaved-2.dat"), "taken");
  EXPECT_EQ(test::readFile(*first), *programFileBytes(program)) << "the first rescue file was written over";
  // Nothing is left behind but the rescue files themselves.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 3);
}

TEST_F(UnsavedRescue, ADirectoryThatCannotBeWrittenGivesNothing) {
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  // Root writes anywhere, so the rescue runs as an ordinary user in a child.
  const std::string dir = dir_.string();
  const int status = test::runAsOrdinaryUser([&] { return rescueProgram(edited(), dir) ? 1 : 0; });
  EXPECT_EQ(status, 0) << "a rescue file was reported in a directory nobody may write";
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

}  // namespace
}  // namespace quintava
