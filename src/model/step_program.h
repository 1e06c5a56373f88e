#pragma once
// The one step program that the user edits, files and transfers.
#include <array>
#include <cstdint>
#include <string>

#include "model/controller_model.h"

namespace quintava {

constexpr int kMaxSteps = kController.steps;
constexpr std::size_t kDelayTextWidth = 2;    // characters, without a terminator
constexpr std::size_t kOutputsTextWidth = 3;
constexpr std::size_t kLengthTextWidth = 3;

struct StepProgram {
  // Bit n set switches output n+1 on; bits beyond the controller's outputs are kept but never reach it.
  std::array<std::uint16_t, kMaxSteps> stepOutputs{};
  std::array<std::int16_t, kMaxSteps> stepDelays{};
  // The delay as the editor shows it and program files store it, at most kDelayTextWidth characters.
  std::array<std::string, kMaxSteps> delayText{};
  std::int16_t programLength = 1;

  std::int16_t currentStep = 0;  // slot the step editor opens on next
  bool programModified = false;

  // Every field alike, the cursor and the unsaved mark too; sameSteps (program_edits.h) compares
  // only what a file holds.
  bool operator==(const StepProgram& other) const;
  bool operator!=(const StepProgram& other) const { return !(*this == other); }
};

// Every slot to mask 0, delay " 1". Length, position and flags keep their values.
void initStepProgram(StepProgram& program);

}  // namespace quintava
