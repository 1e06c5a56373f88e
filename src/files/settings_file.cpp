/*
 * Converts the run settings to and from raw bytes and moves them through regular files. There are
 * two ways to read: one takes whatever bytes are there, the other accepts the file only when
 * settingsFileProblem finds nothing to report, and both end in decodeSettings.
 */
#include "files/settings_file.h"

#include <cstdio>

#include "files/durable_file.h"
#include "files/safe_open.h"
#include "model/number_text.h"

namespace quintava {

std::array<std::uint8_t, kSettingsFileSize> encodeSettings(const DeviceSettings& s) {
  const auto low = [](std::int16_t v) { return static_cast<std::uint8_t>(v & 0xFF); };
  return {low(s.clockMode), low(s.startSource), low(s.periodicity), low(s.speed), low(s.endState)};
}

DeviceSettings decodeSettings(std::string_view bytes) {
  const auto at = [bytes](std::size_t i) -> std::int16_t {
    // The unsigned cast keeps a byte of 0xFF at 255, so -1 can only mean that the byte is not
    // there.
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
  const auto bytes = readRegularFile(path, kSettingsFileSize);
  if (!bytes) return std::nullopt;
  // The read gives up to six bytes, one past its limit, so the view is cut to five.
  return decodeSettings(std::string_view(*bytes).substr(0, kSettingsFileSize));
}

std::string settingsFileProblem(std::string_view bytes) {
  if (bytes.size() != kSettingsFileSize)
    return counted(bytes.size(), "byte", "bytes") + " long, not 5";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte > 1) {
      char text[64];
      std::snprintf(text, sizeof text, "byte %zu is 0x%02X, not 0 or 1", i + 1, byte);
      return text;
    }
  }
  return {};
}

FileResult<DeviceSettings> readSettingsFileStrictly(const std::string& path, std::string& problem) {
  constexpr std::size_t kEnoughToTell = 64;
  const auto bytes = readRegularFile(path, kEnoughToTell);
  if (!bytes) return fileFailure<DeviceSettings>(bytes.error());
  // Up to 64 bytes the exact size is reported; a 65th only shows that there is more, so no count
  // is given. `problem` is not touched when the read itself fails.
  problem = bytes->size() > kEnoughToTell ? "longer than 5 bytes" : settingsFileProblem(*bytes);
  if (!problem.empty()) return fileFailure<DeviceSettings>(kIncorrectContents);
  return decodeSettings(*bytes);
}

FileResult<> writeSettingsFile(const std::string& path, const DeviceSettings& settings) {
  const auto bytes = encodeSettings(settings);
  // Replaced whole, as a program file is: a crash leaves the old settings or the new.
  return replaceFileContents(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace quintava
