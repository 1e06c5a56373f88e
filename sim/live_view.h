#pragma once
// The simulator's screen: lamps, the step that plays, and the latest log lines, as plain ANSI text
// redrawn in place.
#include <deque>
#include <string>

#include "sim/eeprom.h"
#include "model/program_player.h"
#include "sim/eeprom.h"

namespace quintava::sim {

struct ViewState {
  std::string line;  // what the simulator serves
  bool paced = true;
  const Eeprom* eeprom = nullptr;
  const ProgramPlayer* player = nullptr;
  std::deque<std::string> log;
};

constexpr std::size_t kViewLogLines = 10;

std::string renderView(const ViewState& view);

}  // namespace quintava::sim
