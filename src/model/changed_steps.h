#pragma once
// Which steps a write changes on the controller, and the words for them. The controller gives back
// only its 50 steps, so its length and its settings cannot be compared.
#include <string>
#include <vector>

#include "model/step_program.h"

namespace quintava {

// The steps (from 1) whose mask or delay, as the controller holds it, differs between `held` (read
// from the controller) and `written` (about to be sent).
std::vector<int> changedSteps(const StepProgram& held, const StepProgram& written);

// "steps 3-5, 12 changed", "step 7 changed", "no step changed", each followed by the words that
// say the length and the settings could not be compared.
std::string changedStepsText(const std::vector<int>& steps);

}  // namespace quintava
