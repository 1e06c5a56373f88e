// The step editor's loop, driven through scripted dialogs: what each dialog is shown with, what
// the user does in it, and what ends up in the step program.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/step_editor.h"
#include "model/step_program.h"

using namespace quintava;

namespace {

// What the Program dialog showed.
struct Shown {
  // The index counts from zero: the dialog for step 1 is recorded as 0 and the one for step 50 as
  // 49.
  int step;
  std::uint16_t outputs;
  std::string delayText;
};

// The user's side: each action edits the record as a person would and closes with a command.
using ProgramAction = std::function<StepChoice(StepDialogData&)>;
using GotoAction = std::function<bool(GotoDialogData&)>;

// Builds one scripted visit to the Program dialog. Without a delay the text stays as the editor
// filled it in, so a plain Next submits the shown text back. The outputs are flipped by exclusive
// or, so bits outside the mask survive: 0x0300 with mask 0x01 becomes 0x0301.
ProgramAction closeWith(StepChoice command, std::optional<std::string> delay = {}, int toggleMask = 0) {
  return [=](StepDialogData& r) {
    if (delay) r.delayText = *delay;
    r.outputs = static_cast<std::uint16_t>(r.outputs ^ toggleMask);
    return command;
  };
}
// Types the text even when the dialog is then dismissed, so a test can check that the text of a
// cancelled GOTO has no effect.
GotoAction gotoWith(bool command, const std::string& text = "") {
  return [=](GotoDialogData& r) {
    r.stepText = text;
    return command;
  };
}

// Holds the queues of user actions and the record of what the editor did. Both dialogs take their
// actions from the front of their own queue, so a test fills the queues first, then calls run and
// reads the vectors.
struct Script {
  std::deque<ProgramAction> program;
  std::deque<GotoAction> gotos;
  std::vector<Shown> shown;
  std::vector<std::string> gotoShown;  // the goto line's text as each GOTO dialog opened
  std::vector<EditorError> errors;

  void run(StepProgram& p) {
    StepEditorDialogs d;
    d.runProgram = [this](int step, StepDialogData& r) {
      // Recorded before the action runs, because the action edits the same record.
      shown.push_back({step, r.outputs, r.delayText});
      if (program.empty()) ADD_FAILURE() << "Program dialog opened once too often, step " << step;
      // Once the failure is noted, Cancel gives the loop a way to end; calling front on an empty
      // deque would be undefined.
      if (program.empty()) return StepChoice::Cancel;
      // Copied out first, since pop_front destroys the element it removes.
      auto action = program.front();
      program.pop_front();
      return action(r);
    };
    d.runGoto = [this](GotoDialogData& r) {
      gotoShown.push_back(r.stepText);
      if (gotos.empty()) ADD_FAILURE() << "GOTO dialog opened once too often";
      if (gotos.empty()) return false;
      auto action = gotos.front();
      gotos.pop_front();
      return action(r);
    };
    d.showError = [this](EditorError e) { errors.push_back(e); };
    editSteps(p, d);
    // An action left over means the editor opened fewer dialogs than the script expects.
    EXPECT_TRUE(program.empty()) << "the editor ended early";
    EXPECT_TRUE(gotos.empty());
  }
};

StepProgram fresh() {
  StepProgram p;
  initStepProgram(p);
  return p;
}

}  // namespace

// The single action changes both the delay and the eight low output bits before it cancels, so an
// editor that stored on Cancel would leave "42" and 0xFF behind.
TEST(StepEditor, OpensOnStepOneWithTheStartUpValuesAndEscapeStoresNothing) {
  StepProgram p = fresh();
  Script s;
  s.program = {closeWith(StepChoice::Cancel, "42", 0xFF)};
  s.run(p);
  ASSERT_EQ(s.shown.size(), 1u);
  EXPECT_EQ(s.shown[0].step, 0);
  EXPECT_EQ(s.shown[0].outputs, 0);
  EXPECT_EQ(s.shown[0].delayText, " 1");
  EXPECT_EQ(p.stepOutputs[0], 0);
  EXPECT_EQ(p.delayText[0], " 1");
  EXPECT_FALSE(p.programModified);
  EXPECT_EQ(p.currentStep, 0);
}

// Each text is tried on step index 4 of a fresh program, with Next and then Cancel. The second
// dialog tells the cases apart: "5x" is stored as 5 and moves on to index 5, while "-0" brings
// index 4 back with an error.
TEST(StepEditor, DelayTextsAcceptedAndRefused) {
  const struct {
    std::string typed;
    int stored;  // 0: refused
  } cases[] = {{"5", 5}, {"05", 5}, {"5x", 5}, {" 7", 7}, {"+9", 9}, {"99", 99}, {"1", 1},
               {"", 0},  {"0", 0},  {"-1", 0}, {"x", 0},  {" ", 0},  {"-0", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("delay \"" + c.typed + "\"");
    StepProgram p = fresh();
    p.currentStep = 4;
    Script s;
    s.program = {closeWith(StepChoice::Next, c.typed, 0x81), closeWith(StepChoice::Cancel)};
    s.run(p);
    ASSERT_EQ(s.shown.size(), 2u);
    if (c.stored) {
      EXPECT_TRUE(s.errors.empty());
      EXPECT_EQ(p.stepDelays[4], c.stored);
      // The stored text is two characters wide, padded with a blank: "05" comes back as " 5" and
      // "99" stays "99".
      EXPECT_EQ(p.delayText[4], c.stored < 10 ? " " + std::to_string(c.stored) : std::to_string(c.stored));
      EXPECT_EQ(p.stepOutputs[4], 0x81);
      EXPECT_TRUE(p.programModified);
      EXPECT_EQ(s.shown[1].step, 5);
      EXPECT_EQ(p.currentStep, 5);
    } else {
      EXPECT_EQ(s.errors, std::vector<EditorError>{EditorError::DelayOutOfRange});
      // Back on the same step with the user's entries; nothing stored.
      EXPECT_EQ(s.shown[1].step, 4);
      EXPECT_EQ(s.shown[1].delayText, c.typed);
      EXPECT_EQ(s.shown[1].outputs, 0x81);
      EXPECT_EQ(p.stepOutputs[4], 0);
      EXPECT_EQ(p.delayText[4], " 1");
      EXPECT_FALSE(p.programModified);
      EXPECT_EQ(p.currentStep, 4);
    }
  }
}

// Each step gets its own values, so one stored a place off would show: index 0 gets delay 1 and
// mask 1, index 49 gets 50 and 50. One more dialog than there are steps is needed to see the wrap.
TEST(StepEditor, FiftyNextsStoreEveryStepAndWrapToStepOne) {
  StepProgram p = fresh();
  p.programLength = 3;
  Script s;
  for (int i = 0; i < kMaxSteps; ++i) s.program.push_back(closeWith(StepChoice::Next, std::to_string(i + 1), i + 1));
  s.program.push_back(closeWith(StepChoice::Cancel));
  s.run(p);
  for (int i = 0; i < kMaxSteps; ++i) {
    EXPECT_EQ(s.shown[i].step, i);
    EXPECT_EQ(p.stepOutputs[i], i + 1);
    EXPECT_EQ(p.stepDelays[i], i + 1);
  }
  EXPECT_EQ(s.shown[kMaxSteps].step, 0);
  EXPECT_EQ(s.shown[kMaxSteps].delayText, " 1");  // step 1 reloaded from what was stored
  EXPECT_EQ(s.shown[kMaxSteps].outputs, 1);
  // Next leaves the length alone, even when the steps stored lie beyond it.
  EXPECT_EQ(p.programLength, 3);
  EXPECT_EQ(p.currentStep, 0);
  EXPECT_TRUE(p.programModified);
}

TEST(StepEditor, EndStoresTheStepAndMakesItTheLast) {
  // The first, a middle and the last step. Index 49 gives a length of 50, with no wrap to step 1
  // as Next would do there.
  for (const int step : {0, 17, 49}) {
    SCOPED_TRACE(step);
    StepProgram p = fresh();
    p.currentStep = static_cast<std::int16_t>(step);
    Script s;
    s.program = {closeWith(StepChoice::End, "12", 0x04)};
    s.run(p);
    EXPECT_EQ(p.programLength, step + 1);
    EXPECT_EQ(p.currentStep, step);  // the next run opens here
    EXPECT_EQ(p.stepOutputs[step], 0x04);
    EXPECT_EQ(p.delayText[step], "12");
    EXPECT_TRUE(p.programModified);
  }
}

// An end mark that outlived the refusal would turn the following Next into an end, and the third
// action would stay in the queue. The length of 4 comes from the last End, on index 3.
TEST(StepEditor, EndMarkDiesWithARefusedDelay) {
  StepProgram p = fresh();
  p.currentStep = 2;
  Script s;
  // End with a bad delay, then O~K~-Next with a good one: an ordinary next step, not an end.
  s.program = {closeWith(StepChoice::End, "0"), closeWith(StepChoice::Next, "3"), closeWith(StepChoice::End, "4")};
  s.run(p);
  EXPECT_EQ(s.errors, std::vector<EditorError>{EditorError::DelayOutOfRange});
  ASSERT_EQ(s.shown.size(), 3u);
  EXPECT_EQ(s.shown[1].step, 2);
  EXPECT_EQ(s.shown[2].step, 3);
  EXPECT_EQ(p.stepDelays[2], 3);
  EXPECT_EQ(p.stepDelays[3], 4);
  EXPECT_EQ(p.programLength, 4);
}

TEST(StepEditor, GotoTargets) {
  const struct {
    std::string typed;
    int target;  // -1: refused
  } cases[] = {{"50", 49}, {"1", 0},   {"7x", 6},  {" 12", 11}, {"+3", 2},
               {"51", -1}, {"0", -1},  {"-1", -1}, {"", -1},    {"x", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("goto \"" + c.typed + "\"");
    StepProgram p = fresh();
    p.currentStep = 20;
    p.stepOutputs[20] = 0x10;
    // A refused number marks index 0 instead, so an editor that fell back to step 1 would show
    // 0x33 and not the 0x10 of index 20.
    p.stepOutputs[c.target < 0 ? 0 : c.target] = 0x33;
    Script s;
    // Edits made before ~G~oto are dropped, also on a refused number followed by Escape.
    s.program = {closeWith(StepChoice::Goto, "88", 0xFF), closeWith(StepChoice::Cancel)};
    s.gotos = {gotoWith(true, c.typed)};
    // A refused number opens the GOTO dialog again, so a second action is needed. It types "9" and
    // cancels, which must not lead to index 8.
    if (c.target < 0) s.gotos.push_back(gotoWith(false, "9"));
    s.run(p);
    ASSERT_EQ(s.shown.size(), 2u);
    const int expected = c.target < 0 ? 20 : c.target;
    EXPECT_EQ(s.shown[1].step, expected);
    EXPECT_EQ(s.shown[1].outputs, p.stepOutputs[expected]);
    EXPECT_EQ(s.shown[1].delayText, " 1");
    EXPECT_EQ(p.currentStep, expected);
    EXPECT_FALSE(p.programModified);
    // Every GOTO dialog opens empty, also after a refused number.
    for (const auto& text : s.gotoShown) EXPECT_EQ(text, "");
    EXPECT_EQ(s.errors, c.target < 0 ? std::vector<EditorError>{EditorError::StepOutOfRange}
                                     : std::vector<EditorError>{});
  }
}

// The first two steps are stored as they are left, and Cancel drops only the third step's "50" and
// 0x0F. The program therefore counts as modified although the session ends with Cancel.
TEST(StepEditor, EscapeAfterSomeStepsKeepsThemAndTheHighBitsOfAMask) {
  StepProgram p = fresh();
  p.stepOutputs[0] = 0x0300;  // from a file: bits above bit 7
  Script s;
  s.program = {closeWith(StepChoice::Next, "2", 0x01), closeWith(StepChoice::Next, "3"), closeWith(StepChoice::Cancel, "50", 0x0F)};
  s.run(p);
  EXPECT_EQ(p.stepOutputs[0], 0x0301);
  EXPECT_EQ(p.stepDelays[1], 3);
  EXPECT_EQ(p.stepOutputs[2], 0);
  EXPECT_EQ(p.delayText[2], " 1");
  EXPECT_EQ(p.currentStep, 2);
  EXPECT_TRUE(p.programModified);
}

TEST(StepEditor, ShowsALoadedDelayTextAsItStands) {
  StepProgram p = fresh();
  p.delayText[0] = "1";  // from a file, without the leading blank
  p.delayText[1] = "-5";
  p.stepDelays[1] = -5;
  Script s;
  // No delay is typed, so Next submits the loaded "1" as shown and it is rewritten as " 1". The
  // "-5" of the following step is only displayed, then left by Cancel.
  s.program = {closeWith(StepChoice::Next), closeWith(StepChoice::Cancel)};
  s.run(p);
  EXPECT_EQ(s.shown[0].delayText, "1");
  EXPECT_EQ(s.shown[1].delayText, "-5");
  EXPECT_EQ(p.delayText[0], " 1");  // stored again in the canonical form
}
