#include "model/held_step.h"

#include <algorithm>

namespace quintava {

HeldStep heldStep(const StepProgram& program, int slot) {
  const auto s = static_cast<std::size_t>(slot);
  const int delay = program.stepDelays[s] & 0xFF;
  return {static_cast<std::uint8_t>(program.stepOutputs[s] & 0xFF), static_cast<std::uint8_t>(std::clamp(delay, 1, 99))};
}

}  // namespace quintava
