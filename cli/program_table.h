#pragma once
// A program as text for a terminal or a script: a row per step with its outputs as lamps, and how
// long it runs.
#include <string>

#include "model/device_settings.h"
#include "model/output_names.h"
#include "model/running_time.h"
#include "model/step_program.h"

namespace quintava::cli {

// "step  out 1..8  delay" rows up to the program's length, each delay the time the step lasts at the
// speed of the settings (`fast`: tenths of a second), then the running times, and the names of the
// outputs that have one.
std::string programTable(const StepProgram& program, bool fast, const OutputNames& names = {});

// The overview's timeline as text, `width` columns wide: step numbers along the top, a row for each
// output with '#' where it is on (labelled with its name, cut to fit), and '|' where the program ends.
std::string timelineText(const StepProgram& program, int width, bool fast, const OutputNames& names = {});

}  // namespace quintava::cli
