/*
 * Checks a program's raw values against the controller's limits and words what lies outside.
 * rangeOf is the one source of limits, for the check and the message alike, so the two cannot
 * disagree. Nothing is clamped or changed.
 */
#include "model/program_ranges.h"

namespace quintava {

ValueRange rangeOf(RangeProblem::Field field) {
  switch (field) {
    case RangeProblem::Field::Mask: return kController.mask();
    case RangeProblem::Field::Delay: return kController.delay;
    case RangeProblem::Field::Length: return kController.length();
  }
  // Reached only by a value that is none of the enumerators.
  return kController.length();
}

std::vector<RangeProblem> rangeProblems(const StepProgram& program) {
  using Field = RangeProblem::Field;
  std::vector<RangeProblem> found;
  const auto check = [&found](Field field, int step, long long value) {
    if (!rangeOf(field).holds(value)) found.push_back({field, step, value});
  };
  // Slots past the program's length are checked too, so an unused step can be reported.
  for (int i = 0; i < kMaxSteps; ++i) {
    check(Field::Mask, i + 1, program.stepOutputs[i]);
    check(Field::Delay, i + 1, program.stepDelays[i]);
  }
  // Step 0 marks a problem that belongs to no step.
  check(Field::Length, 0, program.programLength);
  return found;
}

std::string rangeProblemText(const RangeProblem& p) {
  const std::string value = std::to_string(p.value) + " is not " + rangeText(rangeOf(p.field));
  switch (p.field) {
    case RangeProblem::Field::Mask: return "step " + std::to_string(p.step) + ": mask " + value;
    case RangeProblem::Field::Delay: return "step " + std::to_string(p.step) + ": delay " + value;
    case RangeProblem::Field::Length: return "length " + value;
  }
  return value;
}

}  // namespace quintava
