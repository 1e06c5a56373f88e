#include "files/port_config_file.h"

#include <cerrno>
#include <fstream>

#include "files/durable_file.h"

namespace quintava {

std::string encodePortConfig(int portIndex) {
  std::string text(kPortConfigPrefix);
  text += static_cast<char>('1' + portIndex);
  return text;
}

namespace {

PortConfigReading decodeDigit(std::optional<char> digit, int serialPortCount) {
  PortConfigReading reading{PortConfigStatus::Incorrect, std::nullopt};
  if (!digit || *digit < '1' || *digit >= '1' + kComPorts) return reading;
  reading.portIndex = *digit - '1';
  if (*reading.portIndex + 1 <= serialPortCount) reading.status = PortConfigStatus::Usable;
  return reading;
}

}  // namespace

PortConfigReading decodePortConfig(std::string_view bytes, int serialPortCount) {
  const std::optional<char> digit =
      bytes.size() > kPortDigitOffset ? std::optional<char>(bytes[kPortDigitOffset]) : std::nullopt;
  return decodeDigit(digit, serialPortCount);
}

PortConfigReading readPortConfigFile(const std::string& path, int serialPortCount) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return {PortConfigStatus::NotFound, std::nullopt};
  std::optional<char> digit;
  char byte = 0;
  if (in.seekg(static_cast<std::streamoff>(kPortDigitOffset)) && in.get(byte)) digit = byte;
  return decodeDigit(digit, serialPortCount);
}

PortConfigSave writePortConfigFile(const std::string& path, int portIndex) {
  // Replaced whole, as a program file is: a crash leaves the old port or the new.
  if (replaceFileContents(path, encodePortConfig(portIndex))) return PortConfigSave::Saved;
  return couldNotCreate(errno) ? PortConfigSave::NotOpened : PortConfigSave::WriteFailed;
}

}  // namespace quintava
