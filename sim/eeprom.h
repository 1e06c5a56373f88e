#pragma once
// What the simulated controller keeps across power cycles, and the file that holds it.
#include <array>

#include "model/program_player.h"
#include <cstdint>
#include <optional>
#include <string>

#include "model/step_program.h"

namespace quintava::sim {

struct Eeprom {
  std::uint8_t settingsByte = 0;
  std::uint8_t programLength = 1;
  // Mask and delay of each slot, as the host sent them (a delay may be 0 or above 99).
  std::array<std::uint8_t, 2 * kMaxSteps> steps{};
};

// What the player plays from the EEPROM: the settings byte read bit by bit, length, masks, delays.
PlayedProgram playedProgramOf(const Eeprom& eeprom);

// Every mask 0, every delay 1, length 1: a controller that was never written.
Eeprom blankEeprom();

// The file is 102 bytes: settings byte, program length, then mask and delay of slots 1..50.
// A missing file reads as blankEeprom(); a file of another size is refused.
std::optional<Eeprom> loadEeprom(const std::string& path, std::string& error);
// Written beside the target and renamed over it, so a crash never leaves half a file.
bool saveEeprom(const std::string& path, const Eeprom& eeprom, std::string& error);

}  // namespace quintava::sim
