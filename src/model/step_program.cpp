/*
 * Gives the slots of a program their starting values and compares two programs field by field.
 */
#include "model/step_program.h"

#include "model/number_text.h"

namespace quintava {

void initStepProgram(StepProgram& program) {
  for (int i = 0; i < kMaxSteps; ++i) {
    program.stepOutputs[i] = 0;
    program.delayText[i] = formatDelay(kController.delay.min);
    // Read back from the text just made, so both forms of the delay come from one value.
    program.stepDelays[i] = readNumber(program.delayText[i]);
  }
}

bool StepProgram::operator==(const StepProgram& o) const {
  return stepOutputs == o.stepOutputs && stepDelays == o.stepDelays && delayText == o.delayText &&
         programLength == o.programLength && currentStep == o.currentStep && programModified == o.programModified;
}

}  // namespace quintava
