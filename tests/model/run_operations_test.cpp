// Operations on a run of steps: (program, run, operation) -> program, and the refusals that
// change nothing.
#include "model/run_operations.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/number_text.h"

namespace quintava {
namespace {

// Step k (0-based) has mask k+1 and delay 10(k+1); the program is `length` steps long.
StepProgram tens(int length) {
  StepProgram p;
  initStepProgram(p);
  // Slots past the length are filled as well, so a step wrongly pulled in from behind the end
  // shows up by its mask.
  for (int i = 0; i < kMaxSteps; ++i) {
    p.stepOutputs[i] = static_cast<std::uint16_t>(i + 1);
    // Delays stop at 99, the highest in range, so from the tenth step on they are all equal and
    // only the masks tell steps apart.
    p.stepDelays[i] = static_cast<std::int16_t>(std::min(10 * (i + 1), 99));
    p.delayText[i] = formatDelay(p.stepDelays[i]);
  }
  p.programLength = static_cast<std::int16_t>(length);
  return p;
}

// "mask:delay" of each step of the program, each delay text checked against its value.
std::string stepsOf(const StepProgram& p) {
  std::string text;
  for (int i = 0; i < p.programLength; ++i) {
    text += (i ? " " : "") + std::to_string(p.stepOutputs[i]) + ":" + std::to_string(p.stepDelays[i]);
    // A stale delay text is added to the result, so a comparison with a plain "mask:delay" list
    // fails when an operation changes a delay but not its text.
    if (p.delayText[i] != formatDelay(p.stepDelays[i])) text += "(text " + p.delayText[i] + ")";
  }
  return text;
}

using Op = std::function<RunResult(StepProgram&, int, int)>;
// These helpers bind an operation's own argument and leave program and run open, so one table can
// hold rotations, moves and changes alike.
Op rotate(bool left) {
  return [left](StepProgram& p, int a, int b) { return rotateRun(p, a, b, left); };
}
Op move(int by) {
  return [by](StepProgram& p, int a, int b) { return moveRun(p, a, b, by); };
}
// What value means depends on the kind: a delay, a percentage, a 0-based output or the spacing of
// a fill. The table passes 0 for InvertOutputs.
Op change(RunChange::Kind kind, int value) {
  return [kind, value](StepProgram& p, int a, int b) { return changeRun(p, a, b, {kind, value}); };
}

using Kind = RunChange::Kind;
constexpr const char* kSame = "";  // refused or a no-op: the program as it was

// Scaling rounds first and then keeps the delay to 1..99: 30 at 5 % is 1.5 and becomes 2, 40 at
// 250 % is 100 and becomes 99. A fill repeats the run's first mask at the given spacing and leaves
// delays alone, so every 3rd from step 2 changes step 5 only.
TEST(RunOperations, EachOperationOnItsRunGivesTheProgram) {
  const struct {
    const char* name;
    // The run's ends are 0-based and inclusive, and may come in either order: 3, 1 means steps 2
    // to 4.
    int length, first, last;
    Op op;
    // Done does not promise a change: rotating a single step returns it and leaves the program as
    // it was.
    RunResult result;
    const char* steps;  // of the five-step program "1:10 2:20 3:30 4:40 5:50"
  } cases[] = {
      {"rotate left: the first goes last", 5, 0, 2, rotate(true), RunResult::Done, "2:20 3:30 1:10 4:40 5:50"},
      {"rotate right: the last comes first", 5, 0, 2, rotate(false), RunResult::Done, "3:30 1:10 2:20 4:40 5:50"},
      {"rotate the whole program", 5, 0, 4, rotate(false), RunResult::Done, "5:50 1:10 2:20 3:30 4:40"},
      {"rotate a run given last first", 5, 3, 1, rotate(true), RunResult::Done, "1:10 3:30 4:40 2:20 5:50"},
      {"rotate one step", 5, 2, 2, rotate(true), RunResult::Done, kSame},
      {"move left", 5, 1, 2, move(-1), RunResult::Done, "2:20 3:30 1:10 4:40 5:50"},
      {"move right", 5, 3, 3, move(1), RunResult::Done, "1:10 2:20 3:30 5:50 4:40"},
      {"move right to the last step", 5, 2, 3, move(1), RunResult::Done, "1:10 2:20 5:50 3:30 4:40"},
      {"move left of step 1", 5, 0, 1, move(-1), RunResult::AtStart, kSame},
      {"move the run at the end right", 5, 3, 4, move(1), RunResult::AtEnd, kSame},
      {"move the whole program", 5, 0, 4, move(1), RunResult::AtEnd, kSame},
      {"set every delay", 5, 1, 3, change(Kind::SetDelays, 2), RunResult::Done, "1:10 2:2 3:2 4:2 5:50"},
      {"set delay 0", 5, 0, 4, change(Kind::SetDelays, 0), RunResult::DelayOutOfRange, kSame},
      {"set delay 100", 5, 0, 4, change(Kind::SetDelays, 100), RunResult::DelayOutOfRange, kSame},
      {"scale 50 %", 5, 0, 4, change(Kind::ScaleDelays, 50), RunResult::Done, "1:5 2:10 3:15 4:20 5:25"},
      {"scale 5 %: halves round up, none below 1", 5, 0, 4, change(Kind::ScaleDelays, 5), RunResult::Done,
       "1:1 2:1 3:2 4:2 5:3"},
      {"scale 1 %: kept to 1", 5, 0, 1, change(Kind::ScaleDelays, 1), RunResult::Done, "1:1 2:1 3:30 4:40 5:50"},
      {"scale 250 %: kept to 99", 5, 2, 4, change(Kind::ScaleDelays, 250), RunResult::Done,
       "1:10 2:20 3:75 4:99 5:99"},
      {"scale 0 %", 5, 0, 4, change(Kind::ScaleDelays, 0), RunResult::ScaleOutOfRange, kSame},
      {"scale 1000 %", 5, 0, 4, change(Kind::ScaleDelays, 1000), RunResult::ScaleOutOfRange, kSame},
      {"out 8 on", 5, 0, 4, change(Kind::OutputOn, 7), RunResult::Done,
       "129:10 130:20 131:30 132:40 133:50"},
      {"out 1 off", 5, 0, 4, change(Kind::OutputOff, 0), RunResult::Done, "0:10 2:20 2:30 4:40 4:50"},
      {"out 2 over", 5, 0, 4, change(Kind::OutputOver, 1), RunResult::Done, "3:10 0:20 1:30 6:40 7:50"},
      {"invert", 5, 0, 1, change(Kind::InvertOutputs, 0), RunResult::Done, "254:10 253:20 3:30 4:40 5:50"},
      {"fill every 2nd", 5, 0, 4, change(Kind::FillEvery, 2), RunResult::Done, "1:10 2:20 1:30 4:40 1:50"},
      {"fill every 3rd from step 2", 5, 1, 4, change(Kind::FillEvery, 3), RunResult::Done,
       "1:10 2:20 3:30 4:40 2:50"},
      {"fill every step", 5, 2, 4, change(Kind::FillEvery, 1), RunResult::Done, "1:10 2:20 3:30 3:40 3:50"},
      {"fill every 0th", 5, 0, 4, change(Kind::FillEvery, 0), RunResult::EveryOutOfRange, kSame},
      {"fill every 51st", 5, 0, 4, change(Kind::FillEvery, 51), RunResult::EveryOutOfRange, kSame},
      {"out 9", 5, 0, 4, change(Kind::OutputOn, 8), RunResult::OutputOutOfRange, kSame},
      {"out 0", 5, 0, 4, change(Kind::OutputOver, -1), RunResult::OutputOutOfRange, kSame},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StepProgram p = tens(c.length);
    // Taken before the operation, since the rows with kSame are compared with the program's
    // earlier state.
    const std::string before = stepsOf(p);
    EXPECT_EQ(c.op(p, c.first, c.last), c.result);
    const bool same = std::string(c.steps).empty();
    EXPECT_EQ(stepsOf(p), same ? before : c.steps);
    // Refusals and operations without effect must leave the mark clear, or an untouched program
    // would count as unsaved.
    EXPECT_EQ(p.programModified, !same) << "the unsaved mark follows a change";
    EXPECT_EQ(p.programLength, c.length);
  }
}

// A move is bounded by the program's length and not by the 50 slots, so a run at the end stays put
// even when free slots follow it.
TEST(RunOperations, AtFiftyStepsNothingMovesPastTheLastAndTheFreeSlotsStay) {
  StepProgram full = tens(kMaxSteps);
  const StepProgram before = full;
  EXPECT_EQ(moveRun(full, 49, 49, 1), RunResult::AtEnd);
  // Compares the whole program, so a refusal that altered any compared field, not just the steps,
  // would fail here.
  EXPECT_EQ(full, before);
  // A shorter program: the slots after its end never come into it.
  StepProgram p = tens(3);
  EXPECT_EQ(moveRun(p, 2, 2, 1), RunResult::AtEnd);
  EXPECT_EQ(moveRun(p, 0, 2, -1), RunResult::AtStart);
  EXPECT_EQ(rotateRun(p, 0, 2, false), RunResult::Done);
  EXPECT_EQ(stepsOf(p), "3:30 1:10 2:20");
  // Slot 3 lies just past the three steps and still holds its filled-in mask 4, so the rotation
  // stayed inside the run.
  EXPECT_EQ(p.stepOutputs[3], 4);
}

// Values a file may hold outside the ranges: a delay of 0 or below is scaled as it is and kept to
// 1..99; a mask above 255 keeps its high bits through every output change.
TEST(RunOperations, ValuesHeldOutOfRange) {
  StepProgram p = tens(2);
  p.stepDelays[0] = 0;
  // The text is set to match the odd delay, so the check after scaling also proves that the
  // operation rewrote it.
  p.delayText[0] = "0";
  p.stepDelays[1] = -9;
  p.delayText[1] = "-9";
  p.stepOutputs[0] = 0x101;
  p.stepOutputs[1] = 0x3E7;  // 999
  // Doubling gives 0 and -18, and both are raised to 1. The masks 0x101 and 0x3E7 come through as
  // 257 and 999.
  EXPECT_EQ(changeRun(p, 0, 1, {Kind::ScaleDelays, 200}), RunResult::Done);
  EXPECT_EQ(stepsOf(p), "257:1 999:1");
  // Only the low eight bits flip: 0x101 keeps 0x100 and its 0x01 turns into 0xFE, while 0x3E7
  // keeps 0x300 and its 0xE7 turns into 0x18.
  EXPECT_EQ(changeRun(p, 0, 1, {Kind::InvertOutputs, 0}), RunResult::Done);
  EXPECT_EQ(p.stepOutputs[0], 0x1FE);
  EXPECT_EQ(p.stepOutputs[1], 0x318);
  // The source is the first step as inverted above, 0x1FE: its low byte 0xFE joins the second
  // step's own 0x300 to give 0x3FE.
  EXPECT_EQ(changeRun(p, 0, 1, {Kind::FillEvery, 1}), RunResult::Done);
  EXPECT_EQ(p.stepOutputs[1], 0x3FE) << "the first step's eight outputs, the step's own high bits";
}

}  // namespace
}  // namespace quintava
