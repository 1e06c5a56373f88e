/*
 * Reduces a step to the bytes a controller holds. The low byte is taken before the delay is
 * clamped, so a delay of 256 becomes 0 and then 1.
 */
#include "model/held_step.h"

namespace quintava {

std::uint8_t delayInRange(std::uint8_t delay) { return static_cast<std::uint8_t>(kController.delay.clamp(delay)); }

HeldStep heldStepOf(std::uint8_t mask, std::uint8_t delay) { return {mask, delayInRange(delay)}; }

HeldStep heldStep(const StepProgram& program, int slot) {
  const auto s = static_cast<std::size_t>(slot);
  return heldStepOf(wireByte(program.stepOutputs[s]), wireByte(program.stepDelays[s]));
}

}  // namespace quintava
