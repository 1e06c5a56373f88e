#include "model/running_time.h"

#include <algorithm>

namespace quintava {

double runningSeconds(const StepProgram& program, bool fast) {
  long units = 0;
  for (int i = 0; i < std::clamp<int>(program.programLength, 0, kMaxSteps); ++i) units += program.stepDelays[i];
  return fast ? static_cast<double>(units) / 10.0 : static_cast<double>(units);
}

std::string stepsText(int n) { return std::to_string(n) + (n == 1 ? " step" : " steps"); }

}  // namespace quintava
