// The backup a write keeps first: its name, and never a file written over.
#include "jobs/write_backup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scratch.h"

namespace quintava::jobs {
namespace {

namespace fs = std::filesystem;

// 2026-12-25 13:15:00 UTC.
const auto kAt = std::chrono::system_clock::from_time_t(1798204500);

TEST(WriteBackup, IsNamedByThePortAndTheUtcTime) {
  // Only the part after the last slash is used. In it the colon, the escape character and the
  // bracket each become a dash, so ESC and [ give two, while dots stay. A name that would begin
  // with a dot gets "port" in front: ".." becomes "port..".
  const std::pair<const char*, const char*> cases[] = {
      {"COM1", "COM1-20261225T131500Z.dat"},
      {"/dev/ttyUSB0", "ttyUSB0-20261225T131500Z.dat"},
      {"usb:A601EXYZ", "usb-A601EXYZ-20261225T131500Z.dat"},
      {"path:pci-0000:00:14.0-usb-0:1:1.0-port0", "path-pci-0000-00-14.0-usb-0-1-1.0-port0-20261225T131500Z.dat"},
      {"./ports/..", "port..-20261225T131500Z.dat"},  // never a hidden file
      {"/dev/tty\x1b[2J", "tty--2J-20261225T131500Z.dat"},
  };
  for (const auto& [port, name] : cases) EXPECT_EQ(backupFileName(port, kAt), name) << port;
}

TEST(WriteBackup, TakesTheNextNameAndLeavesAFileThereAsItWas) {
  test::TempDir dir;
  // This file already has the name the backup would take, so the first backup gets -2 and the
  // second, with the same port and time, -3.
  test::writeFile(dir / "COM1-20261225T131500Z.dat", "someone's file");
  StepProgram held;
  initStepProgram(held);
  const auto first = keepBackup(dir.path().string(), "COM1", held, kAt);
  ASSERT_TRUE(first) << first.errorText();
  EXPECT_EQ(*first, (dir / "COM1-20261225T131500Z-2.dat").string());
  // Changing one step makes the two backups differ, so the last check would notice if both held
  // the same program.
  held.stepOutputs[0] = 7;
  const auto second = keepBackup(dir.path().string(), "COM1", held, kAt);
  ASSERT_TRUE(second) << second.errorText();
  EXPECT_EQ(*second, (dir / "COM1-20261225T131500Z-3.dat").string());
  EXPECT_EQ(test::readFile(dir / "COM1-20261225T131500Z.dat"), "someone's file");
  EXPECT_NE(test::readFile(*first), test::readFile(*second));
}

TEST(WriteBackup, AFolderThatCannotTakeItIsRefusedBeforeAnythingIsSent) {
  test::TempDir dir;
  test::writeFile(dir / "file", "");
  // An empty result means the folder can be used; a refusal carries the message to show.
  EXPECT_FALSE(usableBackupFolder(dir.path().string()));
  const std::pair<fs::path, const char*> cases[] = {
      {dir / "missing", ": No such file or directory; nothing sent"},
      {dir / "file", " is no folder; nothing sent"},
  };
  for (const auto& [folder, words] : cases) {
    const auto refused = usableBackupFolder(folder.string());
    ASSERT_TRUE(refused) << folder;
    EXPECT_EQ(refused->message, "the backup folder " + folder.string() + words);
  }
}

}  // namespace
}  // namespace quintava::jobs
