/*
 * Keeps the chosen port as one digit behind a fixed prefix; reading narrows the file to that one
 * character, which decodeDigit judges.
 */
#include "files/port_config_file.h"


#include "files/durable_file.h"
#include "files/safe_open.h"

namespace quintava {

// The index is not checked, so the caller must keep it in 0..3: 2 gives "Serialport: COM3".
std::string encodePortConfig(int portIndex) {
  std::string text(kPortConfigPrefix);
  text += static_cast<char>('1' + portIndex);
  return text;
}

namespace {

PortConfigReading decodeDigit(std::optional<char> digit, int highestPort) {
  PortConfigReading reading{PortConfigStatus::Incorrect, std::nullopt};
  if (!digit || *digit < '1' || *digit >= '1' + kComPorts) return reading;
  // Set before the port is compared with highestPort: '4' with highestPort 2 gives index 3 and
  // stays Incorrect.
  reading.portIndex = *digit - '1';
  if (*reading.portIndex + 1 <= highestPort) reading.status = PortConfigStatus::Usable;
  return reading;
}

}  // namespace

PortConfigReading decodePortConfig(std::string_view bytes, int highestPort) {
  // A text of 15 bytes or fewer has no digit, and indexing it there would run past its end.
  const std::optional<char> digit =
      bytes.size() > kPortDigitOffset ? std::optional<char>(bytes[kPortDigitOffset]) : std::nullopt;
  return decodeDigit(digit, highestPort);
}

PortConfigReading readPortConfigFile(const std::string& path, int highestPort) {
  const auto bytes = readRegularFile(path, kPortDigitOffset + 1);
  if (!bytes) return {PortConfigStatus::Unreadable, std::nullopt, bytes.error()};
  return decodePortConfig(*bytes, highestPort);
}

FileResult<> writePortConfigFile(const std::string& path, int portIndex) {
  // Replaced whole, as a program file is: a crash leaves the old port or the new.
  return replaceFileContents(path, encodePortConfig(portIndex));
}

}  // namespace quintava
