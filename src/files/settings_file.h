#pragma once
// quintava.stp: the five run settings kept from one run to the next, one raw byte each.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_result.h"
#include "model/device_settings.h"

namespace quintava {

inline constexpr char kSettingsFileName[] = "quintava.stp";
constexpr std::size_t kSettingsFileSize = 5;

// clockMode, startSource, periodicity, speed, endState: the low byte of each, nothing else.
std::array<std::uint8_t, kSettingsFileSize> encodeSettings(const DeviceSettings& settings);

// The first five bytes in the same order, each taken as it is (0..255). A setting without a byte
// gets -1; bytes after the fifth are ignored. Nothing checks the values.
DeviceSettings decodeSettings(std::string_view bytes);

// Nothing when the file cannot be opened (or is no regular file); the caller's settings then stay as
// they are.
std::optional<DeviceSettings> readSettingsFile(const std::string& path);

// What is wrong with a settings file for a caller that sends exactly what it holds: empty when it is
// five bytes, each 0 or 1.
std::string settingsFileProblem(std::string_view bytes);
// The file read and checked so: kIncorrectContents (with `problem` set) or the reason it cannot be
// read.
FileResult<DeviceSettings> readSettingsFileStrictly(const std::string& path, std::string& problem);

// Replaces the file with the five bytes. Every write and the close are checked.
FileResult<> writeSettingsFile(const std::string& path, const DeviceSettings& settings);

}  // namespace quintava
