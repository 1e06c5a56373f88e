#pragma once
// Values a program file may hold but the controller cannot take (controller_model.h): a mask with
// a bit beyond its outputs, a delay outside its range, a length beyond its slots. The program
// loads them as they are; what sends a program exactly as it stands refuses it instead, naming
// the step and the field.
#include <string>
#include <vector>

#include "model/controller_model.h"
#include "model/step_program.h"

namespace quintava {

struct RangeProblem {
  enum class Field { Mask, Delay, Length } field = Field::Mask;
  int step = 0;   // 1-based; 0 for the length
  long long value = 0;
};

// What the controller takes for a field.
ValueRange rangeOf(RangeProblem::Field field);

// In the order of the file: the steps up to the last slot, then the length.
std::vector<RangeProblem> rangeProblems(const StepProgram& program);

// "step 3: mask 999 is not 0-255", "length 99 is not 1-50".
std::string rangeProblemText(const RangeProblem& problem);

}  // namespace quintava
