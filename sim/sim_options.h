#pragma once
// The simulator's command line.
#include <string>

#include "sim/faults.h"

namespace quintava::sim {

struct SimOptions {
  std::string link;     // symlink to the new pseudo-terminal
  std::string device;   // serve on this serial device instead of a pseudo-terminal
  std::string eeprom;   // file that keeps the EEPROM; empty: kept in memory only
  bool pace = true;
  int dribbleMs = 0;    // above 0: one reply byte every this many milliseconds
  bool quiet = false;
  Faults faults;
  bool help = false;
  bool version = false;
};

// False with a message in error when the command line is wrong.
bool parseOptions(int argc, char** argv, SimOptions& options, std::string& error);
std::string usageText();

}  // namespace quintava::sim
