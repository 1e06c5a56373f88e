/*
 * Tests the settings file, which holds five settings as one raw byte each. `encodeSettings` and
 * `decodeSettings` are checked on bytes in memory first; the fixture then gives
 * `writeSettingsFile` and `readSettingsFile` a path in a scratch directory. Missing bytes decode
 * as -1, while a missing file gives no settings at all, and the tests keep these two apart.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "scratch_dir.h"
#include "files/settings_file.h"

using namespace quintava;
namespace fs = std::filesystem;

namespace {

std::string bytesOf(const DeviceSettings& s) {
  const auto b = encodeSettings(s);
  return std::string(b.begin(), b.end());
}

// Compares field by field so that a failure names the setting, with `what` telling which case it
// was.
void expectSettings(const DeviceSettings& got, const DeviceSettings& want, const std::string& what) {
  EXPECT_EQ(got.clockMode, want.clockMode) << what;
  EXPECT_EQ(got.startSource, want.startSource) << what;
  EXPECT_EQ(got.periodicity, want.periodicity) << what;
  EXPECT_EQ(got.speed, want.speed) << what;
  EXPECT_EQ(got.endState, want.endState) << what;
}

class SettingsFileOnDisk : public ScratchFile {
 protected:
  // Only the path is set up; no file exists there until a test puts or writes one.
  SettingsFileOnDisk() : ScratchFile(kSettingsFileName) {}
};

}  // namespace

// Strings holding NUL bytes are built with their length, as a plain literal would end at the first
// NUL. Only the low byte is kept: 0x101 becomes 0x01, and -1 and 255 both become 0xFF.
TEST(SettingsBytes, OneRawLowBytePerSettingInFileOrder) {
  struct Case { DeviceSettings s; std::string bytes; };
  const Case cases[] = {
      {{}, std::string(5, '\0')},
      {{1, 0, 0, 0, 0}, std::string("\x01\0\0\0\0", 5)},
      {{0, 1, 0, 0, 0}, std::string("\0\x01\0\0\0", 5)},
      {{0, 0, 1, 0, 0}, std::string("\0\0\x01\0\0", 5)},
      {{0, 0, 0, 1, 0}, std::string("\0\0\0\x01\0", 5)},
      {{0, 0, 0, 0, 1}, std::string("\0\0\0\0\x01", 5)},
      // internal clock, button, one time, normal, clear
      {{0, 1, 1, 0, 1}, std::string("\0\x01\x01\0\x01", 5)},
      // values that came from an odd file go back out as their low byte
      {{-1, 2, 0x101, 255, 0}, std::string("\xFF\x02\x01\xFF\0", 5)},
  };
  for (const auto& c : cases) EXPECT_EQ(bytesOf(c.s), c.bytes);
}

// Since a present 0xFF reads as 255, a setting of -1 that is saved comes back as 255 and no longer
// as missing.
TEST(SettingsBytes, MissingBytesGiveMinusOneAndExtraBytesAreIgnored) {
  struct Case { std::string bytes; DeviceSettings want; };
  const Case cases[] = {
      {"", {-1, -1, -1, -1, -1}},
      {std::string("\x01", 1), {1, -1, -1, -1, -1}},
      {std::string("\0\x01\x01", 3), {0, 1, 1, -1, -1}},
      {std::string("\0\x01\x01\0", 4), {0, 1, 1, 0, -1}},
      {std::string("\0\x01\x01\0\x01", 5), {0, 1, 1, 0, 1}},
      {std::string("\x01\0\x01\0\x01\x01\x01", 7), {1, 0, 1, 0, 1}},
      // taken as read: a 0xFF byte is 255, not the -1 of a missing byte; digits are not decoded
      {std::string("\xFF\x02" "01", 4), {255, 2, '0', '1', -1}},
  };
  for (const auto& c : cases) expectSettings(decodeSettings(c.bytes), c.want, "size " + std::to_string(c.bytes.size()));
}

TEST_F(SettingsFileOnDisk, WhatIsWrittenIsReadBack) {
  const DeviceSettings chosen{0, 1, 1, 0, 1};
  ASSERT_TRUE(writeSettingsFile(path_, chosen));
  EXPECT_EQ(content(), std::string("\0\x01\x01\0\x01", 5));
  const auto read = readSettingsFile(path_);
  ASSERT_TRUE(read.has_value());
  expectSettings(*read, chosen, "round trip");
}

TEST_F(SettingsFileOnDisk, LongFileGivesItsFirstFiveAndTheNextSaveShortensIt) {
  put(std::string("\x01\x01\0\x01\0\x55\x66\x77", 8));
  const auto read = readSettingsFile(path_);
  ASSERT_TRUE(read.has_value());
  expectSettings(*read, {1, 1, 0, 1, 0}, "long file");
  // The five bytes replace the whole file, so the three extra ones do not stay behind them.
  ASSERT_TRUE(writeSettingsFile(path_, *read));
  EXPECT_EQ(content(), std::string("\x01\x01\0\x01\0", 5));
}

TEST_F(SettingsFileOnDisk, ShortFileOnDiskLeavesMinusOne) {
  put(std::string("\x01\0", 2));
  const auto read = readSettingsFile(path_);
  ASSERT_TRUE(read.has_value());
  expectSettings(*read, {1, 0, -1, -1, -1}, "short file");
}

TEST_F(SettingsFileOnDisk, MissingFileReadsAsNothingAndUnwritableFilesAreTold) {
  // Nothing has been put in the scratch directory yet, so the path names no file.
  EXPECT_FALSE(readSettingsFile(path_).has_value());
  EXPECT_EQ(writeSettingsFile((dir_ / "no-such-dir" / kSettingsFileName).string(), {}).error(), ENOENT);
  // A device under the name is no file to replace: it stays what it is.
  EXPECT_EQ(writeSettingsFile("/dev/full", {}).error(), kNotRegularFile);
}
