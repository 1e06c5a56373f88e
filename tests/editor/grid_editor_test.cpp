// The overview's grid editor without a screen: key scripts and the program, cursor and refusal
// they leave.
#include "editor/grid_editor.h"
#include "editor/grid_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "files/program_file.h"
#include "model/number_text.h"

namespace quintava {
namespace {

// Drives a GridEditor by key presses and clicks, with no screen, and checks the program it leaves,
// the cursor or chosen run, and the outcome returned. The table tests build a key script, start
// from the same three steps, feed the keys one at a time and compare the program as short text or
// as file bytes. The program, its undo history and the clipboard belong to the test and are handed
// to the editor, so they have to be created before it and outlive it. Steps, rows and outputs
// count from 0 in the calls, while the case names count from 1.
struct Press {
  GridKey key;
  char digit = 0;
};

// Makes one Digit press per character, in order, so "057" becomes three presses and the editor's
// rules for joining digits are exercised. The character itself is passed, not its numeric value.
std::vector<Press> digits(const std::string& text) {
  std::vector<Press> keys;
  for (char c : text) keys.push_back({GridKey::Digit, c});
  return keys;
}

// Joins two scripts. The left one is taken by value, so the shared constants stay unchanged when a
// case extends them. A bare braced list cannot be an operand of +, which is why the cases spell
// out std::vector<Press>.
std::vector<Press> operator+(std::vector<Press> a, const std::vector<Press>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Step 1: out 1 and out 3 for 42 s; step 2: out 2 for 5 s; step 3: out 1 and out 8 for 10 s.
StepProgram threeSteps() {
  StepProgram p;
  initStepProgram(p);
  // Bit n of a mask is out n+1: 5 is 4+1, outs 3 and 1; 129 is 128+1, outs 8 and 1. The three
  // steps differ in both mask and delay, so any reordering shows in the text.
  const int masks[] = {5, 2, 129}, delays[] = {42, 5, 10};
  for (int i = 0; i < 3; ++i) {
    p.stepOutputs[i] = static_cast<std::uint16_t>(masks[i]);
    p.stepDelays[i] = static_cast<std::int16_t>(delays[i]);
    // The delay is held both as a number and as text; both are set here so that they agree from
    // the start.
    p.delayText[i] = formatDelay(delays[i]);
  }
  p.programLength = 3;
  return p;
}

// "mask:delay" of each step of the program.
std::string stepsOf(const StepProgram& p) {
  // Only the first programLength steps are written, so the untouched program reads "5:42 2:5
  // 129:10" and whatever is stored beyond its end does not count.
  std::string text;
  for (int i = 0; i < p.programLength; ++i)
    text += (i ? " " : "") + std::to_string(p.stepOutputs[i]) + ":" + std::to_string(p.stepDelays[i]);
  return text;
}

using K = GridKey;
// End lands on step index 2 and Right goes on to 3, which equals the program's length and is no
// step.
const std::vector<Press> kToEnd{{K::End}, {K::Right}};  // one place past the last step
// A single Up from the row where a new editor starts reaches the delay row, so this must come
// before any vertical movement.
const std::vector<Press> kDelayRow{{K::Up}};

// Each case gives the keys, then the steps, the cursor and the outcome expected. Digits are the
// least obvious: "05" gives delay 5, and in "057" the 7 starts afresh and gives 7. A lone 0 leaves
// 42 standing and counts as Moved, since the second digit is still awaited, and "00" is refused.
TEST(GridEditor, KeyScriptsGiveTheProgramAndTheCursor) {
  const struct {
    const char* name;
    std::vector<Press> keys;
    std::string steps;
    int cursor;
    GridOutcome last;  // what the last key gave
  } cases[] = {
      {"Right stops one place past the last step", kToEnd + std::vector<Press>{{K::Right}}, "5:42 2:5 129:10", 3,
       GridOutcome::Moved},
      {"Insert there appends a copy of the last step", kToEnd + std::vector<Press>{{K::Insert}},
       "5:42 2:5 129:10 129:10", 3, GridOutcome::Changed},
      {"a paste there goes after the last step",
       std::vector<Press>{{K::ShiftRight}, {K::Copy}} + kToEnd + std::vector<Press>{{K::Paste}},
       "5:42 2:5 129:10 5:42 2:5", 3, GridOutcome::Changed},
      {"an undone paste at the end brings the cursor back there",
       std::vector<Press>{{K::ShiftRight}, {K::Copy}} + kToEnd + std::vector<Press>{{K::Paste}, {K::Home}, {K::Undo}},
       "5:42 2:5 129:10", 3, GridOutcome::Changed},
      {"nothing else edits past the end",
       kToEnd + kDelayRow + std::vector<Press>{{K::Delete}, {K::Space}, {K::Plus}, {K::EndHere}, {K::Cut}} + digits("7"),
       "5:42 2:5 129:10", 3, GridOutcome::Ignored},
      {"Shift stops a run at the last step", kToEnd + std::vector<Press>{{K::ShiftRight}, {K::Cut}}, "5:42 2:5", 2,
       GridOutcome::Changed},
      {"a paste before a step", std::vector<Press>{{K::Right}, {K::Copy}, {K::Home}, {K::Paste}},
       "2:5 5:42 2:5 129:10", 0, GridOutcome::Changed},
      {"a cut run leaves the cursor on what follows", std::vector<Press>{{K::ShiftRight}, {K::Cut}}, "129:10", 0,
       GridOutcome::Changed},
      {"two digits type a delay", kDelayRow + digits("12"), "5:12 2:5 129:10", 0, GridOutcome::Changed},
      {"0 is the first of two digits", kDelayRow + digits("05"), "5:5 2:5 129:10", 0, GridOutcome::Changed},
      {"a lone 0 waits and changes nothing", kDelayRow + digits("0"), "5:42 2:5 129:10", 0, GridOutcome::Moved},
      {"a lone 0 then another key: nothing typed", kDelayRow + digits("0") + std::vector<Press>{{K::Right}} + digits("3"),
       "5:42 2:3 129:10", 1, GridOutcome::Changed},
      {"a third digit starts a new delay", kDelayRow + digits("057"), "5:7 2:5 129:10", 0, GridOutcome::Changed},
      {"00 is refused", kDelayRow + digits("00"), "5:42 2:5 129:10", 0, GridOutcome::BadDelay},
      {"undo brings the cursor to the step it changes",
       std::vector<Press>{{K::End}, {K::Space}, {K::Home}, {K::Undo}}, "5:42 2:5 129:10", 2, GridOutcome::Changed},
      {"and so does redo",
       std::vector<Press>{{K::End}, {K::Space}, {K::Undo}, {K::Home}, {K::Redo}}, "5:42 2:5 128:10", 2, GridOutcome::Changed},
      {"an undone delete brings the cursor to the step that comes back",
       std::vector<Press>{{K::Right}, {K::Delete}, {K::End}, {K::Undo}}, "5:42 2:5 129:10", 1, GridOutcome::Changed},
      {"an undone end brings the cursor to the first step it gives back",
       std::vector<Press>{{K::EndHere}, {K::Undo}}, "5:42 2:5 129:10", 1, GridOutcome::Changed},
      {"nothing to undo", std::vector<Press>{{K::Right}, {K::Undo}}, "5:42 2:5 129:10", 1, GridOutcome::Ignored},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Everything is built anew for each case, so no clipboard content or undo step carries over
    // into the next one.
    StepProgram p = threeSteps();
    UndoHistory history(p);
    std::vector<StepCopy> clipboard;
    GridEditor grid(p, history, clipboard, 0);
    GridOutcome last = GridOutcome::Ignored;
    // Each press overwrites the outcome before it, so only the final key's outcome is compared; an
    // earlier refusal shows only through the steps or the cursor.
    for (const Press& k : c.keys) last = grid.press(k.key, k.digit);
    EXPECT_EQ(stepsOf(p), c.steps);
    EXPECT_EQ(grid.cursor(), c.cursor);
    EXPECT_EQ(last, c.last);
  }
}

TEST(GridEditor, AFullProgramRefusesToGrowAndSaysWhy) {
  StepProgram p = threeSteps();
  // The length is raised directly, before the history and the editor are built, so that filling
  // the program is not itself an edit that could be undone.
  p.programLength = kMaxSteps;
  UndoHistory history(p);
  std::vector<StepCopy> clipboard;
  GridEditor grid(p, history, clipboard, 0);
  EXPECT_EQ(grid.press(GridKey::Insert), GridOutcome::NoRoom);
  grid.press(GridKey::Copy);
  // Even a single copied step does not fit. A paste has its own refusal, different from that of
  // Insert.
  EXPECT_EQ(grid.press(GridKey::Paste), GridOutcome::PasteTooLong);
  grid.press(GridKey::End);
  grid.press(GridKey::Right);
  EXPECT_TRUE(grid.pastTheEnd());
  // Insert past the end appends instead of inserting before a step, so the limit is checked on
  // this path as well.
  EXPECT_EQ(grid.press(GridKey::Insert), GridOutcome::NoRoom);
  EXPECT_EQ(p.programLength, kMaxSteps);
  // Neither the refusals nor the copy may leave an undo step behind; otherwise an undo would
  // appear to do nothing.
  EXPECT_FALSE(history.canUndo());
  EXPECT_EQ(gridOutcomeText(GridOutcome::NoRoom), "The program has 50 steps:\nthere is no room for another.");
}

TEST(GridEditor, AClickMovesTheCursorAndAClickOnTheCursorsCellSwitchesIt) {
  StepProgram p = threeSteps();
  UndoHistory history(p);
  std::vector<StepCopy> clipboard;
  GridEditor grid(p, history, clipboard, 0);
  EXPECT_EQ(grid.click(1, GridEditor::kDelayRow), GridOutcome::Moved);  // the delay row is a row too
  EXPECT_EQ(grid.row(), GridEditor::kDelayRow);
  EXPECT_EQ(grid.click(1, GridEditor::kDelayRow), GridOutcome::Moved);  // nothing to switch there
  EXPECT_EQ(grid.click(1, 3), GridOutcome::Moved);
  // The cursor is already on this cell, so the click switches it. Row 3 is out 4, bit value 8, and
  // step 2 goes from 2 to 10.
  EXPECT_EQ(grid.click(1, 3), GridOutcome::Changed);
  EXPECT_EQ(stepsOf(p), "5:42 10:5 129:10");
  // The cursor is on row 3 already, so a cell click here would switch the output back; choosing
  // the row must not.
  EXPECT_EQ(grid.chooseRow(3), GridOutcome::Moved);  // a click on the row's label switches nothing
  EXPECT_EQ(stepsOf(p), "5:42 10:5 129:10");
  // Index 3 is the program's length, one place past the last step, and a click may put the cursor
  // there.
  EXPECT_EQ(grid.click(3, 3), GridOutcome::Moved);  // the end of the program
  EXPECT_TRUE(grid.pastTheEnd());
}

// The chosen run rotated and moved by keys, the cursor and the run going with a move; a move that
// cannot be done says why and changes nothing.
TEST(GridEditor, TheChosenRunRotatesAndMoves) {
  const struct {
    const char* name;
    std::vector<Press> keys;
    std::string steps;
    // Both ends are inclusive and count from 0. With nothing chosen, the run is the cursor's own
    // step, so first and last are equal, and past the end both are 3.
    int first, last;  // the chosen run after the keys
    // The underscore keeps the expected outcome apart from the run's last step above.
    GridOutcome last_;
  } cases[] = {
      {"] on two steps", {{K::ShiftRight}, {K::RotateRight}}, "2:5 5:42 129:10", 0, 1, GridOutcome::Changed},
      {"[ on the whole program", {{K::ShiftRight}, {K::ShiftRight}, {K::RotateLeft}}, "2:5 129:10 5:42", 0, 2,
       GridOutcome::Changed},
      {"a rotate of one step is nothing", {{K::RotateLeft}}, "5:42 2:5 129:10", 0, 0, GridOutcome::Ignored},
      {"one step moves right with the cursor", {{K::MoveRight}}, "2:5 5:42 129:10", 1, 1, GridOutcome::Changed},
      {"a run moves left and stays chosen", {{K::End}, {K::ShiftLeft}, {K::MoveLeft}}, "2:5 129:10 5:42", 0, 1,
       GridOutcome::Changed},
      {"the run at the end moves no further", {{K::Right}, {K::ShiftRight}, {K::MoveRight}}, "5:42 2:5 129:10", 1, 2,
       GridOutcome::AtEnd},
      {"nor step 1 to the left", {{K::MoveLeft}}, "5:42 2:5 129:10", 0, 0, GridOutcome::AtStart},
      {"nothing past the end of the program", {{K::End}, {K::Right}, {K::MoveLeft}}, "5:42 2:5 129:10", 3, 3,
       GridOutcome::Ignored},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StepProgram p = threeSteps();
    UndoHistory history(p);
    std::vector<StepCopy> clipboard;
    GridEditor grid(p, history, clipboard, 0);
    GridOutcome last = GridOutcome::Ignored;
    for (const Press& k : c.keys) last = grid.press(k.key, k.digit);
    EXPECT_EQ(stepsOf(p), c.steps);
    EXPECT_EQ(grid.runFirst(), c.first);
    EXPECT_EQ(grid.runLast(), c.last);
    EXPECT_EQ(last, c.last_);
  }
  EXPECT_EQ(gridOutcomeText(GridOutcome::AtEnd), "The steps are at the end:\nthey cannot move further right.");
}

// Every operation on the run is one undo step: undone, the program is the file it was, byte for
// byte, and unmarked; redone, it is the changed one again.
TEST(GridEditor, EachRunOperationIsOneUndoStep) {
  using C = RunChange::Kind;
  const struct {
    const char* name;
    std::vector<Press> keys;
    // When set, this is applied after the keys, which then only choose the run, and its outcome
    // replaces theirs. When empty, the last key is itself the operation under test.
    std::optional<RunChange> change;
    GridOutcome outcome;
  } cases[] = {
      {"rotate", {{K::ShiftRight}, {K::ShiftRight}, {K::RotateRight}}, {}, GridOutcome::Changed},
      {"move", {{K::ShiftRight}, {K::MoveRight}}, {}, GridOutcome::Changed},
      {"set delays", {{K::ShiftRight}}, RunChange{C::SetDelays, 7}, GridOutcome::Changed},
      {"scale", {{K::End}, {K::ShiftLeft}, {K::ShiftLeft}}, RunChange{C::ScaleDelays, 300}, GridOutcome::Changed},
      {"out 4 over", {{K::ShiftRight}}, RunChange{C::OutputOver, 3}, GridOutcome::Changed},
      {"invert one step", {}, RunChange{C::InvertOutputs, 0}, GridOutcome::Changed},
      {"fill", {{K::End}, {K::ShiftLeft}, {K::ShiftLeft}}, RunChange{C::FillEvery, 2}, GridOutcome::Changed},
      {"a refused delay", {{K::ShiftRight}}, RunChange{C::SetDelays, 100}, GridOutcome::BadDelay},
      {"a refused scale", {}, RunChange{C::ScaleDelays, 0}, GridOutcome::BadScale},
      {"a refused fill", {}, RunChange{C::FillEvery, 0}, GridOutcome::BadEvery},
      {"out 1 on where it is", {}, RunChange{C::OutputOn, 0}, GridOutcome::Ignored},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StepProgram p = threeSteps();
    // Taken before any edit, as the reference for undo. Comparing file bytes also catches
    // differences in saved data that the short mask and delay text does not show.
    const auto bytes = programFileBytes(p);
    UndoHistory history(p);
    std::vector<StepCopy> clipboard;
    GridEditor grid(p, history, clipboard, 0);
    GridOutcome outcome = GridOutcome::Ignored;
    for (const Press& k : c.keys) outcome = grid.press(k.key, k.digit);
    if (c.change) outcome = grid.change(*c.change);
    // A mismatch here ends the whole test, not just this case, because the checks below depend on
    // the outcome.
    ASSERT_EQ(outcome, c.outcome);
    const auto changed = programFileBytes(p);
    // The bytes must differ exactly when the outcome is Changed. So a refused delay of 100, or out
    // 1 switched on where mask 5 already has it, has to leave the file as it was.
    EXPECT_EQ(changed != bytes, outcome == GridOutcome::Changed);
    // One Undo has to take back the whole operation, even over three steps. After a refusal there
    // must be nothing to undo, so the press must not return Changed.
    EXPECT_EQ(grid.press(GridKey::Undo) == GridOutcome::Changed, outcome == GridOutcome::Changed);
    EXPECT_EQ(programFileBytes(p), bytes);
    EXPECT_FALSE(p.programModified);
    // Without a change nothing was undone, so there is nothing to redo.
    if (outcome != GridOutcome::Changed) continue;
    grid.press(GridKey::Redo);
    EXPECT_EQ(programFileBytes(p), changed);
  }
}

// A copy or a cut says how many steps it took, until the next key; the key line gives each key
// its word and keeps to the width, the rest behind F1.
TEST(GridEditor, ACopySaysWhatItTookAndTheKeyLineFitsItsWidth) {
  StepProgram p = threeSteps();
  UndoHistory history(p);
  std::vector<StepCopy> clipboard;
  GridEditor grid(p, history, clipboard, 0);
  grid.press(GridKey::ShiftRight);
  grid.press(GridKey::ShiftRight);
  grid.press(GridKey::Copy);
  EXPECT_EQ(grid.note(), "3 steps copied");
  // Left clears the note and also gives up the run of three: the cut that follows takes one step
  // and leaves two.
  grid.press(GridKey::Left);
  EXPECT_EQ(grid.note(), "");
  grid.press(GridKey::Cut);
  EXPECT_EQ(grid.note(), "1 step cut");
  EXPECT_EQ(p.programLength, 2);

  // Three widths too narrow for the whole line and one with ample room; the 200 below merely
  // separates the two groups.
  for (std::size_t width : {40u, 68u, 78u, 400u}) {
    SCOPED_TRACE(width);
    const std::string line = gridKeyLine(width);
    EXPECT_LE(line.size(), width) << line;
    EXPECT_EQ(line.rfind("Space on/off  0-9+- delay", 0), 0u) << line;
    const bool whole = width >= 200;
    // Both endings are seven characters long, so one substr serves for either. "F1 more" marks a
    // shortened line, which also lacks "Esc close".
    EXPECT_EQ(line.substr(line.size() - 7), whole ? "F1 help" : "F1 more") << line;
    EXPECT_EQ(line.find("Esc close") != std::string::npos, whole) << line;
  }
  EXPECT_NE(gridKeyLine(78).find("Shift+arrows choose"), std::string::npos);
}

}  // namespace
}  // namespace quintava
