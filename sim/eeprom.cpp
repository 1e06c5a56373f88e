/*
 * Converts the simulated controller's memory to and from a flat byte file, and into the form the
 * program player uses. Loading and saving share one layout, two leading bytes followed by mask and
 * delay pairs, so a change to one needs the same change in the other. Values are passed through
 * without range checks; only the file size is verified.
 */
#include "sim/eeprom.h"

#include "files/durable_file.h"
#include "files/safe_open.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace quintava::sim {

namespace {
constexpr std::size_t kFileSize = 2 + 2 * kMaxSteps;
}

Eeprom blankEeprom() {
  Eeprom eeprom;
  for (int slot = 0; slot < kMaxSteps; ++slot)
    eeprom.steps[2 * slot + 1] = static_cast<std::uint8_t>(kController.delay.min);
  return eeprom;
}

std::optional<Eeprom> loadEeprom(const std::string& path, std::string& error) {
  const auto read = readRegularFile(path, kFileSize);
  if (!read) {
    // Only a missing file counts as a new controller. Other read errors are reported, so an
    // unreadable file is not mistaken for a blank one.
    if (read.error() == ENOENT) return blankEeprom();
    error = path + ": " + read.errorText();
    return std::nullopt;
  }
  const std::string& bytes = *read;
  if (bytes.size() != kFileSize) {
    error = path + ": not an EEPROM file (" + std::to_string(kFileSize) + " bytes expected)";
    return std::nullopt;
  }
  Eeprom eeprom;
  eeprom.settingsByte = static_cast<std::uint8_t>(bytes[0]);
  eeprom.programLength = static_cast<std::uint8_t>(bytes[1]);
  for (std::size_t i = 0; i < eeprom.steps.size(); ++i)
    eeprom.steps[i] = static_cast<std::uint8_t>(bytes[2 + i]);
  return eeprom;
}

PlayedProgram playedProgramOf(const Eeprom& eeprom) {
  PlayedProgram played;
  played.settings = settingsOfByte(eeprom.settingsByte);
  played.length = eeprom.programLength;
  // Pairs are split by index: i = 2, the third step, takes its mask from byte 4 and its delay from
  // byte 5.
  for (std::size_t i = 0; i < played.outputs.size(); ++i) {
    played.outputs[i] = eeprom.steps[2 * i];
    played.delays[i] = eeprom.steps[2 * i + 1];
  }
  return played;
}

bool saveEeprom(const std::string& path, const Eeprom& eeprom, std::string& error) {
  // The braces matter: they make a string of these two characters, where parentheses would mean a
  // repeat count and a character.
  std::string bytes{static_cast<char>(eeprom.settingsByte), static_cast<char>(eeprom.programLength)};
  for (std::uint8_t b : eeprom.steps) bytes.push_back(static_cast<char>(b));
  const auto written = replaceFileContents(path, bytes);
  if (written) return true;
  error = path + ": " + written.errorText();
  return false;
}

}  // namespace quintava::sim
