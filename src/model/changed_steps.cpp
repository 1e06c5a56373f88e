/*
 * Compares two programs slot by slot in the form the controller holds, then words the resulting
 * list. changedStepsText needs its numbers ascending, as changedSteps gives them.
 */
#include "model/changed_steps.h"

#include "model/held_step.h"

namespace quintava {

std::vector<int> changedSteps(const StepProgram& held, const StepProgram& written) {
  std::vector<int> changed;
  for (int slot = 0; slot < kMaxSteps; ++slot) {
    // Delays 0 and 1 are both held as 1, so such a pair is no change.
    const HeldStep before = heldStep(held, slot), after = heldStep(written, slot);
    if (before.mask != after.mask || before.delay != after.delay) changed.push_back(slot + 1);
  }
  return changed;
}

std::string changedStepsText(const std::vector<int>& steps) {
  constexpr const char* kUncompared = " (length and settings cannot be read back to compare)";
  if (steps.empty()) return std::string("no step changed") + kUncompared;
  std::string runs;
  // For 3, 4, 5, 12 the first pass writes "3-5" and jumps to index 3, the second writes "12".
  for (std::size_t i = 0; i < steps.size();) {
    std::size_t last = i;
    while (last + 1 < steps.size() && steps[last + 1] == steps[last] + 1) ++last;
    runs += (runs.empty() ? "" : ", ") + std::to_string(steps[i]) + (last > i ? "-" + std::to_string(steps[last]) : "");
    i = last + 1;
  }
  return (steps.size() == 1 ? "step " : "steps ") + runs + " changed" + kUncompared;
}

}  // namespace quintava
