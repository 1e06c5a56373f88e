// The controller's limits are read from its one description: at each edge of a range, the file
// check, the edits and the step as the controller holds it agree with it.
#include <gtest/gtest.h>

#include "model/controller_model.h"
#include "model/held_step.h"
#include "model/program_edits.h"
#include "model/program_ranges.h"

namespace quintava {
namespace {

StepProgram blank() {
  StepProgram p;
  initStepProgram(p);
  return p;
}

TEST(ControllerModel, EveryRuleMeetsTheDescriptionAtTheEdgesOfADelay) {
  const ValueRange d = kController.delay;
  struct Case {
    int delay;
    bool fits;
    int held;  // what the controller runs and a read gives back
  };
  const Case cases[] = {{d.min - 1, false, d.min}, {d.min, true, d.min}, {d.max, true, d.max}, {d.max + 1, false, d.max}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    StepProgram p = blank();
    p.stepDelays[0] = static_cast<std::int16_t>(c.delay);
    EXPECT_EQ(rangeProblems(p).empty(), c.fits);
    EXPECT_EQ(heldStep(p, 0).delay, c.held);
    StepProgram edited = blank();
    EXPECT_EQ(setDelay(edited, 0, c.delay), c.fits);
  }
  StepProgram p = blank();
  changeDelay(p, 0, -1);
  EXPECT_EQ(p.stepDelays[0], d.min) << "a blank step has the least delay, and - keeps it";
  setDelay(p, 0, d.max);
  changeDelay(p, 0, 1);
  EXPECT_EQ(p.stepDelays[0], d.max);
}

TEST(ControllerModel, EveryRuleMeetsTheDescriptionAtTheEdgesOfAMaskAndALength) {
  StepProgram p = blank();
  p.stepOutputs[kMaxSteps - 1] = static_cast<std::uint16_t>(kController.mask().max);
  p.programLength = static_cast<std::int16_t>(kController.length().max);
  EXPECT_TRUE(rangeProblems(p).empty());
  EXPECT_FALSE(insertStep(p, 0)) << "every slot is taken";
  p.stepOutputs[kMaxSteps - 1] = static_cast<std::uint16_t>(kController.mask().max + 1);
  p.programLength = static_cast<std::int16_t>(kController.length().max + 1);
  const auto problems = rangeProblems(p);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].field, RangeProblem::Field::Mask);
  EXPECT_EQ(problems[0].step, kMaxSteps);
  EXPECT_EQ(problems[1].field, RangeProblem::Field::Length);
  p.programLength = 0;
  EXPECT_EQ(rangeProblems(p).size(), 2u);
}

// The words are made from the limits; today's are the ones users know.
TEST(ControllerModel, TheWordsOfALimitAreMadeFromIt) {
  using Field = RangeProblem::Field;
  const std::pair<RangeProblem, const char*> cases[] = {
      {{Field::Mask, 3, 999}, "step 3: mask 999 is not 0-255"},
      {{Field::Delay, 50, 0}, "step 50: delay 0 is not 1-99"},
      {{Field::Length, 0, 4000000000LL}, "length 4000000000 is not 1-50"},
  };
  for (const auto& [problem, text] : cases) EXPECT_EQ(rangeProblemText(problem), text);
  EXPECT_EQ(delayRefusalText(), "Delay value 1-99 !");
}

}  // namespace
}  // namespace quintava
