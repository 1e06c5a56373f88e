/*
 * Turns held delays into tenths of a second, adds them up over the program and words the result,
 * in whole tenths until runningSeconds divides.
 */
#include "model/running_time.h"

#include <algorithm>
#include <cstdio>

#include "model/held_step.h"
#include "model/number_text.h"

namespace quintava {

int heldDelayTenths(std::uint8_t heldDelay, bool fast) { return fast ? heldDelay : 10 * heldDelay; }

int stepTenths(const StepProgram& program, int step, bool fast) {
  return heldDelayTenths(heldStep(program, step).delay, fast);
}

long runningTenths(const StepProgram& program, bool fast) {
  long tenths = 0;
  // A length of 0 or less gives 0 tenths; one above kMaxSteps stops at the last slot.
  for (int i = 0; i < std::clamp<int>(program.programLength, 0, kMaxSteps); ++i) tenths += stepTenths(program, i, fast);
  return tenths;
}

double runningSeconds(const StepProgram& program, bool fast) {
  return static_cast<double>(runningTenths(program, fast)) / 10.0;
}

std::string durationText(long tenths, bool fast) {
  char text[32];
  // Normal speed rounds half up: 45 tenths are (45 + 5) / 10 = "5 s", at fast speed "4.5 s".
  if (fast) std::snprintf(text, sizeof text, "%ld.%ld s", tenths / 10, tenths % 10);
  else std::snprintf(text, sizeof text, "%ld s", (tenths + 5) / 10);
  return text;
}

std::string stepsText(int n) { return counted(static_cast<std::size_t>(n), "step", "steps"); }

}  // namespace quintava
