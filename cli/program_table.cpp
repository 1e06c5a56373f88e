#include "cli/program_table.h"

#include <algorithm>
#include <cstdio>

namespace quintava::cli {

namespace {
int lengthOf(const StepProgram& program) { return std::clamp<int>(program.programLength, 0, kMaxSteps); }
}  // namespace

double runningSeconds(const StepProgram& program, bool fast) {
  long units = 0;
  for (int i = 0; i < lengthOf(program); ++i) units += program.stepDelays[i];
  return fast ? static_cast<double>(units) / 10.0 : static_cast<double>(units);
}

std::string programTable(const StepProgram& program) {
  // Lamps in plain ASCII, so the table reads the same in every locale and without colour.
  std::string text = "step  12345678  delay\n";
  char row[64];
  for (int i = 0; i < lengthOf(program); ++i) {
    std::string lamps;
    for (int k = 0; k < 8; ++k) lamps += ((program.stepOutputs[i] >> k) & 1) ? '#' : '.';
    std::snprintf(row, sizeof row, "%4d  %s  %5d s\n", i + 1, lamps.c_str(), program.stepDelays[i]);
    text += row;
  }
  std::snprintf(row, sizeof row, "%d steps: %.0f s at normal speed, %.1f s at fast speed\n", lengthOf(program),
                runningSeconds(program, false), runningSeconds(program, true));
  return text + row;
}

}  // namespace quintava::cli
