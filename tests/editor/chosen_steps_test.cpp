// The "Chosen steps" dialog's logic: the change each choice makes of the number typed, and the line
// that tells what it would give.
#include "editor/chosen_steps.h"

#include <gtest/gtest.h>

#include "model/number_text.h"

namespace quintava {
namespace {

// Step 1: 42 s, step 2: 5 s, step 3: 10 s.
StepProgram threeSteps() {
  StepProgram p;
  initStepProgram(p);
  const int delays[] = {42, 5, 10};
  for (int i = 0; i < 3; ++i) {
    p.stepDelays[i] = static_cast<std::int16_t>(delays[i]);
    p.delayText[i] = formatDelay(delays[i]);
  }
  p.programLength = 3;
  return p;
}

TEST(ChosenSteps, EachChoiceAndItsNumberAreOneChange) {
  using K = RunChange::Kind;
  const struct {
    int choice;
    const char* number;
    K kind;
    int value;
  } cases[] = {
      {0, " 7", K::SetDelays, 7},       {1, "150", K::ScaleDelays, 150}, {2, "8", K::OutputOn, 7},
      {3, "1", K::OutputOff, 0},        {4, "3", K::OutputOver, 2},      {5, "", K::InvertOutputs, 0},
      {6, "4", K::FillEvery, 4},        {2, "", K::OutputOn, -1},  // no number: out 0, refused later
  };
  for (const auto& c : cases) {
    const RunChange change = chosenStepsChange(c.choice, c.number);
    EXPECT_EQ(change.kind, c.kind) << c.choice;
    EXPECT_EQ(change.value, c.value) << c.choice << " '" << c.number << "'";
  }
  EXPECT_EQ(chosenStepsTitle(3, 1, 7), "Steps 2-4 of 7");
  EXPECT_EQ(chosenStepsTitle(2, 2, 7), "Step 3 of 7");
}

TEST(ChosenSteps, ThePreviewTellsTheRunningTimeItWouldGiveOrWhyNot) {
  const StepProgram p = threeSteps();
  EXPECT_EQ(chosenStepsPreview(p, 0, 1, chosenStepsChange(1, "50"), false), "Running time 57 s, then 34 s");
  EXPECT_EQ(chosenStepsPreview(p, 0, 2, chosenStepsChange(0, "99"), true), "Running time 5.7 s, then 29.7 s");
  EXPECT_EQ(chosenStepsPreview(p, 0, 2, chosenStepsChange(0, "0"), false), "Delay value 1-99 !");
  EXPECT_EQ(chosenStepsPreview(p, 0, 2, chosenStepsChange(2, "9"), false), "Output 1-8 !");
  EXPECT_EQ(chosenStepsPreview(p, 0, 2, chosenStepsChange(5, ""), false), "Running time 57 s, then 57 s");
}

}  // namespace
}  // namespace quintava
