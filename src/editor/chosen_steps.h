#pragma once
// The "Chosen steps" dialog without a screen: its choices, the change each makes from the number
// typed beside them, and the line that tells what the change would do before it is made.
#include <array>
#include <string>

#include "model/run_operations.h"
#include "model/step_program.h"

namespace quintava {

// The dialog's choices, in the order of RunChange::Kind.
constexpr std::array<const char*, 7> kChosenStepsChoices{
    "Set every delay to N s",     "Scale the delays by N %", "Switch output N on", "Switch output N off",
    "Switch output N over",       "Invert all outputs",      "Fill: every N-th step takes the first's outputs",
};

// The change of choice `choice` (an index of kChosenStepsChoices) with the number typed, read as
// every number typed is; output N is output N-1 of the change.
RunChange chosenStepsChange(int choice, const std::string& number);

// "Steps 2-5 of 7" or "Step 3 of 7".
std::string chosenStepsTitle(int first, int last, int length);

// What the change would do: "Running time 57 s, then 28 s" at the settings' speed, or the words of
// its refusal on one line.
std::string chosenStepsPreview(const StepProgram& program, int first, int last, const RunChange& change, bool fast);

}  // namespace quintava
