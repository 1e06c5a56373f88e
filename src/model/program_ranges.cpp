#include "model/program_ranges.h"

namespace quintava {

std::vector<RangeProblem> rangeProblems(const StepProgram& program) {
  std::vector<RangeProblem> found;
  for (int i = 0; i < kMaxSteps; ++i) {
    if (program.stepOutputs[i] > 255) found.push_back({RangeProblem::Field::Mask, i + 1, program.stepOutputs[i]});
    if (program.stepDelays[i] < 1 || program.stepDelays[i] > 99)
      found.push_back({RangeProblem::Field::Delay, i + 1, program.stepDelays[i]});
  }
  if (program.programLength < 1 || program.programLength > kMaxSteps)
    found.push_back({RangeProblem::Field::Length, 0, program.programLength});
  return found;
}

std::string rangeProblemText(const RangeProblem& p) {
  const std::string value = std::to_string(p.value);
  switch (p.field) {
    case RangeProblem::Field::Mask: return "step " + std::to_string(p.step) + ": mask " + value + " is not 0-255";
    case RangeProblem::Field::Delay: return "step " + std::to_string(p.step) + ": delay " + value + " is not 1-99";
    case RangeProblem::Field::Length: return "length " + value + " is not 1-50";
  }
  return value;
}

}  // namespace quintava
