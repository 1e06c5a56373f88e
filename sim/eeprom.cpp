#include "sim/eeprom.h"

#include "files/durable_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace quintava::sim {

namespace {
constexpr std::size_t kFileSize = 2 + 2 * kMaxSteps;
}

Eeprom blankEeprom() {
  Eeprom eeprom;
  for (int slot = 0; slot < kMaxSteps; ++slot) eeprom.steps[2 * slot + 1] = 1;
  return eeprom;
}

std::optional<Eeprom> loadEeprom(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (errno == ENOENT) return blankEeprom();
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
  for (std::size_t i = 0; i < played.outputs.size(); ++i) {
    played.outputs[i] = eeprom.steps[2 * i];
    played.delays[i] = eeprom.steps[2 * i + 1];
  }
  return played;
}

bool saveEeprom(const std::string& path, const Eeprom& eeprom, std::string& error) {
  std::string bytes{static_cast<char>(eeprom.settingsByte), static_cast<char>(eeprom.programLength)};
  for (std::uint8_t b : eeprom.steps) bytes.push_back(static_cast<char>(b));
  if (replaceFileContents(path, bytes)) return true;
  error = path + ": " + std::strerror(errno);
  return false;
}

}  // namespace quintava::sim
