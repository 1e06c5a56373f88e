#pragma once
// Everything the program keeps from start-up to exit. One instance, owned by TControllerApp.
#include <cstdint>
#include <string>

#include "model/device_settings.h"
#include "model/step_program.h"

namespace quintava {

struct AppState {
  StepProgram program;
  DeviceSettings settings;
  std::int16_t portIndex = 0;        // 0..3 for COM1..COM4
  std::int16_t serialPortCount = 0;  // ports present, 0..4
  std::string fileName;              // last program file chosen, shared by Load and Save
  bool helpInUse = false;
};

}  // namespace quintava
