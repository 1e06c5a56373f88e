#pragma once
// A program as text for a terminal or a script: a row per step with its outputs as lamps, and how
// long it runs.
#include <string>

#include "model/device_settings.h"
#include "model/step_program.h"

namespace quintava::cli {

// Seconds the program's steps take up to its length: delays in seconds at normal speed, in tenths
// at fast speed.
double runningSeconds(const StepProgram& program, bool fast);

// "step  out 1..8  delay" rows up to the program's length, then the running times.
std::string programTable(const StepProgram& program);

// "1 step", "50 steps".
std::string stepsText(int n);

// The overview's timeline as text, `width` columns wide: step numbers along the top, a row for each
// output with '#' where it is on, and '|' where the program ends.
std::string timelineText(const StepProgram& program, int width);

}  // namespace quintava::cli
