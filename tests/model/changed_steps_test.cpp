#include "model/changed_steps.h"

#include <gtest/gtest.h>

using namespace quintava;

TEST(ChangedSteps, WordsRunsOfSteps) {
  const std::string uncompared = " (length and settings cannot be read back to compare)";
  const std::pair<std::vector<int>, const char*> cases[] = {
      {{}, "no step changed"},
      {{7}, "step 7 changed"},
      {{3, 4, 5, 12}, "steps 3-5, 12 changed"},
      {{1, 2}, "steps 1-2 changed"},
      {{1, 3, 50}, "steps 1, 3, 50 changed"},
      {{10, 20, 21, 22, 49, 50}, "steps 10, 20-22, 49-50 changed"},
  };
  for (const auto& [steps, words] : cases) EXPECT_EQ(changedStepsText(steps), words + uncompared);
}

// A step counts as changed only where the controller will hold something else: a mask above 255
// and a delay of 0 or above 99 are held as their low byte and 1 or 99.
TEST(ChangedSteps, ComparesTheStepsAsTheControllerHoldsThem) {
  StepProgram held, written;
  initStepProgram(held);
  initStepProgram(written);
  held.stepOutputs[0] = 5, written.stepOutputs[0] = 0x105;  // held alike
  held.stepDelays[1] = 99, written.stepDelays[1] = 150;     // alike
  held.stepDelays[2] = 1, written.stepDelays[2] = 0;        // alike
  written.stepOutputs[3] = 1;                               // step 4
  written.stepDelays[49] = 2;                               // step 50, after any length
  held.programLength = 3, written.programLength = 40;       // not on the controller to compare
  EXPECT_EQ(changedSteps(held, written), (std::vector<int>{4, 50}));
  EXPECT_TRUE(changedSteps(held, held).empty());
}
