#pragma once
// A step as the controller holds it after a download, as a read gives it back: only the low byte
// of mask and delay goes on the wire, and the controller runs a delay of 0 as 1 and above 99 as 99.
#include <cstdint>

#include "model/step_program.h"

namespace quintava {

struct HeldStep {
  std::uint8_t mask = 0;
  std::uint8_t delay = 1;  // 1..99
};

HeldStep heldStep(const StepProgram& program, int slot);

}  // namespace quintava
