#include "files/settings_file.h"

#include <fstream>
#include <cerrno>
#include <iterator>

#include "files/durable_file.h"

namespace quintava {

std::array<std::uint8_t, kSettingsFileSize> encodeSettings(const DeviceSettings& s) {
  const auto low = [](std::int16_t v) { return static_cast<std::uint8_t>(v & 0xFF); };
  return {low(s.clockMode), low(s.startSource), low(s.periodicity), low(s.speed), low(s.endState)};
}

DeviceSettings decodeSettings(std::string_view bytes) {
  const auto at = [bytes](std::size_t i) -> std::int16_t {
    return i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : -1;
  };
  DeviceSettings s;
  s.clockMode = at(0);
  s.startSource = at(1);
  s.periodicity = at(2);
  s.speed = at(3);
  s.endState = at(4);
  return s;
}

std::optional<DeviceSettings> readSettingsFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  char bytes[kSettingsFileSize] = {};
  in.read(bytes, kSettingsFileSize);
  return decodeSettings(std::string_view(bytes, static_cast<std::size_t>(in.gcount())));
}

SettingsSave writeSettingsFile(const std::string& path, const DeviceSettings& settings) {
  const auto bytes = encodeSettings(settings);
  // Replaced whole, as a program file is: a crash leaves the old settings or the new.
  if (replaceFileContents(path, std::string(bytes.begin(), bytes.end()))) return SettingsSave::Saved;
  return couldNotCreate(errno) ? SettingsSave::NotOpened : SettingsSave::WriteFailed;
}

}  // namespace quintava
