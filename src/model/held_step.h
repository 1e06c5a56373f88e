#pragma once
// A step as the controller holds it after a download, as a read gives it back: only the low byte
// of mask and delay goes on the wire, stored as it came, and the controller runs a delay below its
// range as the least and above it as the most. The host's read, its verify, the fingerprint, the
// dry run and the simulated controller all take a step through this.
#include <cstdint>

#include "model/controller_model.h"
#include "model/step_program.h"

namespace quintava {

struct HeldStep {
  std::uint8_t mask = 0;
  std::uint8_t delay = 1;  // inside kController.delay
};

// The byte that goes on the wire for a value: its low byte.
constexpr std::uint8_t wireByte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

// A stored delay byte as the controller runs it: 0 becomes 1, above 99 becomes 99.
std::uint8_t delayInRange(std::uint8_t delay);

// The mask and delay bytes of a step as the controller holds them.
HeldStep heldStepOf(std::uint8_t mask, std::uint8_t delay);
HeldStep heldStep(const StepProgram& program, int slot);

}  // namespace quintava
