// Every file the program writes is replaced whole: through links, keeping its owner, never short.
#include "files/durable_file.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "files/port_config_file.h"
#include "files/program_file_io.h"
#include "files/settings_file.h"
#include "support/scratch.h"

namespace quintava {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

class DurableFile : public test::ScratchDir {
 protected:
  // Sorted because directory_iterator gives no fixed order. Comparing the whole folder makes a
  // temporary file left behind show up as an extra name.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The link's target is relative, so it has to be resolved from the link's own folder and not from
// the working directory.
TEST_F(DurableFile, ALinkIsWrittenThroughToTheFileItNamesInThatFilesFolder) {
  fs::create_directory(dir_ / "programs");
  writeFile(dir_ / "programs" / "real.dat", "old");
  fs::create_symlink("programs/real.dat", dir_ / "link.dat");
  ASSERT_TRUE(replaceFileContents((dir_ / "link.dat").string(), "new"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.dat"));
  EXPECT_EQ(readFile(dir_ / "programs" / "real.dat"), "new");
  EXPECT_EQ(entries(), (std::vector<std::string>{"link.dat", "programs"}));
}

TEST_F(DurableFile, TheOwnerAndGroupOfTheReplacedFileStay) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const fs::path file = dir_ / "users.dat";
  writeFile(file, "old");
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_TRUE(replaceFileContents(file.string(), "new"));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  // The mask keeps the permission, set-id and sticky bits and drops the file type that st_mode
  // also carries.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(readFile(file), "new");
}

// Only the first name matches in full: the second goes on after .tmp and the third belongs to
// other.dat, so both stay. The file prog.dat itself does not exist before this write.
TEST_F(DurableFile, LeftoversOfAnInterruptedWriteGoWithTheNextWriteOfThatFile) {
  writeFile(dir_ / ".prog.dat.k3x9a0zq.tmp", "half");
  writeFile(dir_ / ".prog.dat.k3x9a0zq.tmp.keep", "not ours");
  writeFile(dir_ / ".other.dat.abcdefgh.tmp", "another file's");
  ASSERT_TRUE(replaceFileContents((dir_ / "prog.dat").string(), "whole"));
  EXPECT_EQ(entries(), (std::vector<std::string>{".other.dat.abcdefgh.tmp", ".prog.dat.k3x9a0zq.tmp.keep", "prog.dat"}));
}

TEST_F(DurableFile, ADeviceOrAFolderOfThatNameIsNeverReplaced) {
  fs::create_directory(dir_ / "folder.dat");
  EXPECT_FALSE(replaceFileContents((dir_ / "folder.dat").string(), "x"));
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.dat"));
  EXPECT_FALSE(replaceFileContents("/dev/null", "x"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // The refused writes may leave no temporary file in the folder.
  EXPECT_EQ(entries(), std::vector<std::string>{"folder.dat"});
}

// A writer killed at any moment leaves the old contents or the new, never a short or empty file.
TEST_F(DurableFile, SettingsAndPortFilesSurviveAKillAtAnyMoment) {
  const std::string settings = (dir_ / kSettingsFileName).string();
  const std::string port = (dir_ / kPortConfigFileName).string();
  DeviceSettings a, b;
  // Differs from a so that the child really alternates between two contents.
  b.clockMode = 1;
  b.speed = 1;
  ASSERT_TRUE(writeSettingsFile(settings, a));
  // Both files exist before the first kill, so a round in which the child got nothing written
  // still finds complete files.
  ASSERT_TRUE(writePortConfigFile(port, 0));
  const std::string settingsA = readFile(settings);
  // The fixed seed repeats the same delays on each run, though where a kill lands still depends on
  // scheduling.
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child never leaves its loop, so it cannot return into the test framework; the parent's
    // SIGKILL ends it.
    if (child == 0) {
      for (int i = 0;; ++i) {
        (void)writeSettingsFile(settings, i % 2 ? a : b);
        (void)writePortConfigFile(port, i % 4);
      }
    }
    ::usleep(static_cast<useconds_t>(rng() % 3000));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for, so it no longer writes while the files are read.
    const auto read = readSettingsFile(settings);
    ASSERT_TRUE(read);
    const std::string bytes = readFile(settings);
    ASSERT_EQ(bytes.size(), kSettingsFileSize) << "round " << round;
    EXPECT_TRUE(read->clockMode == 0 || read->clockMode == 1);
    const std::string portBytes = readFile(port);
    ASSERT_EQ(portBytes.size(), 16u) << "round " << round;
    // The child writes port indexes 0 to 3, and with 4 as the highest port all of them decode as
    // usable.
    EXPECT_EQ(decodePortConfig(portBytes, 4).status, PortConfigStatus::Usable) << portBytes;
  }
  // The next writes clear what the kills left behind.
  ASSERT_TRUE(writeSettingsFile(settings, a));
  ASSERT_TRUE(writePortConfigFile(port, 0));
  // The last write used a again, so the bytes must equal those saved before the loop.
  EXPECT_EQ(readFile(settings), settingsA);
  EXPECT_EQ(entries(), (std::vector<std::string>{kPortConfigFileName, kSettingsFileName}));
}

}  // namespace
}  // namespace quintava

namespace quintava {
namespace {

// The cause of a failed save travels with it, for "Save error !"'s second line.
TEST_F(DurableFile, AFailedSaveTellsItsCause) {
  StepProgram p;
  initStepProgram(p);
  std::filesystem::create_directory(dir_ / "folder.dat");
  EXPECT_EQ(saveProgramTo((dir_ / "folder.dat").string(), p).error(), EISDIR);
  // Mode 0555 lets the folder be listed and entered but no entry be created in it, so folder.dat
  // had to be made before this.
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  const std::string target = (dir_ / "new.dat").string();
  // Root is not held back by these permission bits, so the save has to run as an ordinary user to
  // be refused.
  const int seen = test::runAsOrdinaryUser([&] {
    StepProgram q;
    initStepProgram(q);
    return saveProgramTo(target, q).error();
  });
  EXPECT_EQ(seen, EACCES) << "read-only folder";
  EXPECT_EQ(loadProgramFrom((dir_ / "missing.dat").string(), p).error(), ENOENT);
}

}  // namespace
}  // namespace quintava
