#pragma once
// quintava.cfg: which of COM1..COM4 the controller hangs on. 16 bytes, "Serialport: COM" and the
// port's digit; only the digit is ever read back.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_result.h"
#include "model/serial_ports.h"

namespace quintava {

inline constexpr char kPortConfigFileName[] = "quintava.cfg";
inline constexpr std::string_view kPortConfigPrefix = "Serialport: COM";
constexpr std::size_t kPortDigitOffset = 15;

// The whole file for portIndex 0..3: the prefix and the character '1' + portIndex.
std::string encodePortConfig(int portIndex);

enum class PortConfigStatus {
  Unreadable,  // the file is missing, or there but cannot be opened or read
  Usable,      // a digit 1..4 whose port exists
  Incorrect,   // no byte at offset 15, another byte there, or a port beyond highestPort
};

struct PortConfigReading {
  PortConfigStatus status = PortConfigStatus::Unreadable;
  // Set whenever the byte at offset 15 is a digit 1..4, also for a port that does not exist,
  // so that the port dialog which follows can be preset with it.
  std::optional<int> portIndex;
  // Unreadable: why the file could not be read (ENOENT when there is none).
  int error = 0;
};

// bytes is the file's content from its start; the first 15 bytes are not examined.
PortConfigReading decodePortConfig(std::string_view bytes, int highestPort);

// Reads only the first 16 bytes; a FIFO, device or folder of that name is a file not found.
PortConfigReading readPortConfigFile(const std::string& path, int highestPort);

// Replaces the file with the 16 bytes. Every write and the close are checked.
FileResult<> writePortConfigFile(const std::string& path, int portIndex);

}  // namespace quintava
