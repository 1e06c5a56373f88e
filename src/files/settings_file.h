#pragma once
// quintava.stp: the five run settings kept from one run to the next, one raw byte each.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/device_settings.h"

namespace quintava {

inline constexpr char kSettingsFileName[] = "quintava.stp";
constexpr std::size_t kSettingsFileSize = 5;

// clockMode, startSource, periodicity, speed, endState: the low byte of each, nothing else.
std::array<std::uint8_t, kSettingsFileSize> encodeSettings(const DeviceSettings& settings);

// The first five bytes in the same order, each taken as it is (0..255). A setting without a byte
// gets -1; bytes after the fifth are ignored. Nothing checks the values.
DeviceSettings decodeSettings(std::string_view bytes);

// Nothing when the file cannot be opened; the caller's settings then stay as they are.
std::optional<DeviceSettings> readSettingsFile(const std::string& path);

enum class SettingsSave { Saved, NotOpened, WriteFailed };

// Creates or empties the file and writes the five bytes. Every write and the close are checked.
SettingsSave writeSettingsFile(const std::string& path, const DeviceSettings& settings);

}  // namespace quintava
