#pragma once
// The edits of a whole program, as the overview makes them: each a function of the step program,
// so the screen only chooses which. Steps count from 0; every edit that changes the program sets
// its unsaved mark.
#include <cstdint>
#include <string>
#include <vector>

#include "model/step_program.h"

namespace quintava {

// One step as it is copied and pasted: its outputs and its delay.
struct StepCopy {
  std::uint16_t outputs = 0;
  std::int16_t delay = 1;
  std::string delayText = " 1";
};

// Output `output` (0-based) of the step on or off.
void switchOutput(StepProgram& program, int step, int output);
// The step's delay; false, and nothing changed, for a value outside kController.delay.
bool setDelay(StepProgram& program, int step, int delay);
// What a refused delay is told with, wherever it was typed: "Delay value 1-99 !".
std::string delayRefusalText();
// The step's delay one more or one less, kept inside kController.delay.
void changeDelay(StepProgram& program, int step, int by);

// A copy of the step put before it; the steps after move down and the program grows by one. False,
// and nothing changed, when the program already fills every slot.
bool insertStep(StepProgram& program, int step);
// The step taken out: the steps after it move up, the program shrinks by one (never below one), and
// the freed last slot takes the start-up state (no output, the least delay).
void deleteStep(StepProgram& program, int step);
// The program ends after the step, as the editor's ~E~nd makes it.
void endAfter(StepProgram& program, int step);

// Steps first..last (either order) as they are.
std::vector<StepCopy> copySteps(const StepProgram& program, int first, int last);
// The steps put before `step`; false, and nothing changed, when the program would pass the last slot.
bool pasteSteps(StepProgram& program, int step, const std::vector<StepCopy>& steps);
// Steps first..last taken out, as deleteStep takes one; the program keeps at least one step.
void deleteSteps(StepProgram& program, int first, int last);

// Where `after` differs from `before`: the first step that differs, or where the shorter of the two
// ends when only the length does (0 when they are the same).
int changedStep(const StepProgram& before, const StepProgram& after);

// The steps, delays and length two programs hold are the same (what a file would hold); the cursor
// and the unsaved mark aside, which StepProgram's == compares too.
bool sameSteps(const StepProgram& a, const StepProgram& b);

}  // namespace quintava
