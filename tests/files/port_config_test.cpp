/*
 * Checks how a serial port choice is stored as sixteen bytes and read back. One table of contents
 * is run through the decoder in memory and through the file reader, so the two cannot drift apart
 * unnoticed. The remaining tests cover what the table cannot: a missing file, a longer file
 * replaced by a shorter one, and targets that cannot be written.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "scratch_dir.h"
#include "files/port_config_file.h"

using namespace quintava;
namespace fs = std::filesystem;

namespace {

constexpr auto Usable = PortConfigStatus::Usable;
constexpr auto Incorrect = PortConfigStatus::Incorrect;

// The highest port counts from 1 and the index from 0, so COM3 has index 2 and needs a highest
// port of at least 3. The bytes are a std::string because one row starts with a NUL, which would
// end a C string at once; that row passes its length of 16 explicitly.
struct Case {
  std::string bytes;
  int highestPort;
  PortConfigStatus status;
  std::optional<int> portIndex;
};

// The same table serves the pure decoder and the file reader, which must agree.
const Case kCases[] = {
    {"Serialport: COM1", 1, Usable, 0},
    {"Serialport: COM2", 2, Usable, 1},
    {"Serialport: COM3", 4, Usable, 2},
    {"Serialport: COM4", 4, Usable, 3},
    // a port beyond the count is refused but kept, so the dialog can be preset with it
    {"Serialport: COM3", 2, Incorrect, 2},
    {"Serialport: COM4", 3, Incorrect, 3},
    {"Serialport: COM1", 0, Incorrect, 0},
    // no digit 1..4 at offset 15
    {"Serialport: COM0", 4, Incorrect, std::nullopt},
    {"Serialport: COM5", 4, Incorrect, std::nullopt},
    {"Serialport: COMx", 4, Incorrect, std::nullopt},
    {"Serialport: COM", 4, Incorrect, std::nullopt},
    {"Serial", 4, Incorrect, std::nullopt},
    {"", 4, Incorrect, std::nullopt},
    // the first 15 bytes are never examined, and bytes after the digit neither
    {std::string("\0\xFF garbage here2", 16), 2, Usable, 1},
    {"serialport: com2", 2, Usable, 1},
    {"Serialport: COM2\r\n", 2, Usable, 1},
    {"Serialport: COM 2", 4, Incorrect, std::nullopt},
};

class PortConfigOnDisk : public ScratchFile {
 protected:
  PortConfigOnDisk() : ScratchFile(kPortConfigFileName) {}
};

}  // namespace

// The text before the digit takes fifteen bytes, offsets 0 to 14, which puts the digit at offset
// 15. Index 0 gives the digit 1.
TEST(PortConfigBytes, SixteenBytesEndingInThePortDigit) {
  const char* const want[] = {"Serialport: COM1", "Serialport: COM2", "Serialport: COM3", "Serialport: COM4"};
  for (int i = 0; i < kComPorts; ++i) {
    EXPECT_EQ(encodePortConfig(i), want[i]);
    EXPECT_EQ(encodePortConfig(i).size(), 16u);
  }
}

// Status and index are checked apart because a refused port can still carry an index: COM3 with a
// highest port of 2 is Incorrect with index 2, while COM5 has none.
TEST(PortConfigBytes, OnlyTheByteAtOffsetFifteenDecides) {
  for (const auto& c : kCases) {
    const auto r = decodePortConfig(c.bytes, c.highestPort);
    EXPECT_EQ(r.status, c.status) << '"' << c.bytes << "\" with COM" << c.highestPort << " the highest port";
    EXPECT_EQ(r.portIndex, c.portIndex) << '"' << c.bytes << "\" with COM" << c.highestPort << " the highest port";
  }
}

// The empty row matters here: a file of zero bytes is Incorrect, not Unreadable.
TEST_F(PortConfigOnDisk, FileReaderAgreesWithTheTable) {
  for (const auto& c : kCases) {
    put(c.bytes);
    const auto r = readPortConfigFile(path_, c.highestPort);
    EXPECT_EQ(r.status, c.status) << '"' << c.bytes << "\" with COM" << c.highestPort << " the highest port";
    EXPECT_EQ(r.portIndex, c.portIndex) << '"' << c.bytes << "\" with COM" << c.highestPort << " the highest port";
  }
}

TEST_F(PortConfigOnDisk, AMissingFileIsUnreadable) {
  const auto r = readPortConfigFile(path_, 4);
  EXPECT_EQ(r.status, PortConfigStatus::Unreadable);
  EXPECT_FALSE(r.portIndex.has_value());
}

TEST_F(PortConfigOnDisk, SaveReplacesTheFileWithExactlySixteenBytes) {
  // The old contents are longer and name another port, so both a tail left standing and an
  // unchanged digit would show.
  put("Serialport: COM4 and a long tail that must go");
  ASSERT_TRUE(writePortConfigFile(path_, 1));
  EXPECT_EQ(content(), "Serialport: COM2");
  const auto r = readPortConfigFile(path_, 2);
  EXPECT_EQ(r.status, PortConfigStatus::Usable);
  EXPECT_EQ(r.portIndex, 1);
}

TEST_F(PortConfigOnDisk, UnwritableFilesAreTold) {
  // The missing folder is not created on the way; the caller gets the system's error.
  EXPECT_EQ(writePortConfigFile((dir_ / "no-such-dir" / kPortConfigFileName).string(), 0).error(), ENOENT);
  // A device under the name is no file to replace: it stays what it is.
  EXPECT_EQ(writePortConfigFile("/dev/full", 0).error(), kNotRegularFile);
}
