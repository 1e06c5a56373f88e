/*
 * Keeps a cursor, a row and an optional run over a program shared with the caller, and turns keys
 * and clicks into moves or edits. press handles moves itself, sends undo and redo to travel and
 * the rest to edit; successful edits end in changed, which notes them in the history. Refusals
 * come back as a GridOutcome that gridOutcomeText puts into words. The run lies between anchor_
 * and cursor_, so code that shifts one must settle the other too.
 */
#include "editor/grid_editor.h"

#include <algorithm>
#include <optional>

#include "editor/step_editor.h"
#include "model/running_time.h"

namespace quintava {

std::string gridOutcomeText(GridOutcome outcome) {
  switch (outcome) {
    case GridOutcome::BadDelay: return editorErrorText(EditorError::DelayOutOfRange);
    case GridOutcome::NoRoom: return "The program has " + stepsText(kMaxSteps) + ":\nthere is no room for another.";
    case GridOutcome::PasteTooLong: return "The paste would push steps\npast step " + std::to_string(kMaxSteps) + ".";
    case GridOutcome::AtStart: return runResultText(RunResult::AtStart);
    case GridOutcome::AtEnd: return runResultText(RunResult::AtEnd);
    case GridOutcome::BadScale: return runResultText(RunResult::ScaleOutOfRange);
    case GridOutcome::BadEvery: return runResultText(RunResult::EveryOutOfRange);
    case GridOutcome::BadOutput: return runResultText(RunResult::OutputOutOfRange);
    default: return {};
  }
}

GridEditor::GridEditor(StepProgram& program, UndoHistory& history, std::vector<StepCopy>& clipboard, int cursor)
    : program_(program), history_(history), clipboard_(clipboard) {
  // The editor opens on a step, not on the place past the last: with 7 steps, a cursor of 9
  // becomes 6.
  cursor_ = std::clamp(cursor, 0, length() - 1);
}

// A stored length of 0 still counts as one step, which keeps length() - 1 a valid index and the
// clamps in this class well ordered.
int GridEditor::length() const { return std::clamp<int>(program_.programLength, 1, kMaxSteps); }

// The anchor may lie on either side of the cursor: anchor 5 and cursor 2 give the run 2..5.
int GridEditor::runFirst() const { return anchor_ < 0 ? cursor_ : std::min(anchor_, cursor_); }
int GridEditor::runLast() const { return anchor_ < 0 ? cursor_ : std::max(anchor_, cursor_); }

// The cursor may stand one place past the last step.
void GridEditor::moveTo(int step) { cursor_ = std::clamp(step, 0, length()); }

GridOutcome GridEditor::press(GridKey key, char digit) {
  if (key != GridKey::Digit) typed_.clear();  // digits type one delay together, any other key ends it
  note_.clear();
  switch (key) {
    case GridKey::Left:
    case GridKey::Right:
      anchor_ = -1;
      moveTo(cursor_ + (key == GridKey::Right ? 1 : -1));
      return GridOutcome::Moved;
    case GridKey::ShiftLeft:
    case GridKey::ShiftRight:
      // A run holds steps only: it stops at the last one.
      if (pastTheEnd()) moveTo(length() - 1);
      // The anchor is set by the first Shift move only and then stays put: from index 3, two moves
      // to the right choose 3..5.
      if (anchor_ < 0) anchor_ = cursor_;
      cursor_ = std::clamp(cursor_ + (key == GridKey::ShiftRight ? 1 : -1), 0, length() - 1);
      return GridOutcome::Moved;
    case GridKey::Home:
    case GridKey::End:
      anchor_ = -1;
      moveTo(key == GridKey::Home ? 0 : length() - 1);
      return GridOutcome::Moved;
    case GridKey::Up:
    case GridKey::Down:
      // Adding kDelayRow is one row back modulo kDelayRow + 1, so Up from row 0 wraps to the delay
      // row without a negative remainder, and Down from there returns to 0.
      row_ = (row_ + (key == GridKey::Down ? 1 : kDelayRow)) % (kDelayRow + 1);
      return GridOutcome::Moved;
    case GridKey::Undo:
    case GridKey::Redo:
      return travel(key == GridKey::Undo);
    default:
      return edit(key, digit);
  }
}

GridOutcome GridEditor::click(int step, int row) {
  typed_.clear();
  note_.clear();
  // Past the last step there is no output to switch, so a click there falls through to the plain
  // move.
  if (step == cursor_ && row == row_ && row < kDelayRow && !pastTheEnd()) {
    switchOutput(program_, cursor_, row_);  // a click on the cursor's cell switches it
    return changed();
  }
  anchor_ = -1;
  // A row outside the grid leaves the row as it was, while the step is clamped by moveTo.
  if (row >= 0 && row <= kDelayRow) row_ = row;
  moveTo(step);
  return GridOutcome::Moved;
}

GridOutcome GridEditor::chooseRow(int row) {
  if (row < 0 || row > kDelayRow) return GridOutcome::Ignored;
  typed_.clear();
  row_ = row;
  return GridOutcome::Moved;
}

// Keys that change the program. Past the last step only Insert and a paste mean something.
GridOutcome GridEditor::edit(GridKey key, char digit) {
  const bool delayRow = row_ == kDelayRow;
  // Here cursor_ is no step index, so keys that would use it as one must not reach the switch
  // below. Paste may, as it can insert at length().
  if (pastTheEnd()) {
    if (key == GridKey::Insert) {
      // The program grows by a copy of its last step, pasted at the end.
      if (!pasteSteps(program_, length(), copySteps(program_, length() - 1, length() - 1))) return GridOutcome::NoRoom;
      return changed();
    }
    if (key != GridKey::Paste) return GridOutcome::Ignored;
  }
  switch (key) {
    case GridKey::Space:
      if (delayRow) return GridOutcome::Ignored;
      switchOutput(program_, cursor_, row_);
      return changed();
    case GridKey::Digit:
      return delayRow ? typeDigit(digit) : GridOutcome::Ignored;
    case GridKey::Plus:
    case GridKey::Minus:
      if (!delayRow) return GridOutcome::Ignored;
      changeDelay(program_, cursor_, key == GridKey::Plus ? 1 : -1);
      return changed();
    case GridKey::Insert:
      if (!insertStep(program_, cursor_)) return GridOutcome::NoRoom;
      return changed();
    case GridKey::Delete:
      removeRun();
      return changed();
    case GridKey::EndHere:
      endAfter(program_, cursor_);
      return changed();
    case GridKey::Copy:
    case GridKey::Cut:
      // The copy comes before removeRun, which deletes these steps and drops the anchor that marks
      // them.
      clipboard_ = copySteps(program_, runFirst(), runLast());
      note_ = stepsText(static_cast<int>(clipboard_.size())) + (key == GridKey::Copy ? " copied" : " cut");
      if (key == GridKey::Copy) return GridOutcome::Moved;
      removeRun();
      return changed();
    case GridKey::Paste:
      if (clipboard_.empty()) return GridOutcome::Ignored;
      if (!pasteSteps(program_, cursor_, clipboard_)) return GridOutcome::PasteTooLong;
      return changed();
    case GridKey::RotateLeft:
    case GridKey::RotateRight:
    case GridKey::MoveLeft:
    case GridKey::MoveRight:
      return onRun(key);
    default:
      return GridOutcome::Ignored;
  }
}

// A first digit waits for a second ("05" is 5); a lone digit but 0 is a delay at once, and two
// make a whole delay, so a third starts the next.
GridOutcome GridEditor::typeDigit(char digit) {
  if (digit < '0' || digit > '9') return GridOutcome::Ignored;
  typed_ += digit;
  if (typed_ == "0") return GridOutcome::Moved;
  // At most two digits get here. Typing 1 sets the delay to 1 at once, a following 2 makes it 12
  // and empties typed_, and a 7 after that starts a new delay.
  const int delay = std::stoi(typed_);
  if (typed_.size() == 2) typed_.clear();
  if (!setDelay(program_, cursor_, delay)) {
    // A refused delay drops its digits too, so that the next digit starts afresh.
    typed_.clear();
    return GridOutcome::BadDelay;
  }
  return changed();
}

// The chosen run rotated or moved; a moved run stays chosen, and the cursor goes with it.
GridOutcome GridEditor::onRun(GridKey key) {
  // The copy lets ranOn tell a real change from a run that came out the same.
  const StepProgram before = program_;
  if (key == GridKey::RotateLeft || key == GridKey::RotateRight)
    return ranOn(rotateRun(program_, runFirst(), runLast(), key == GridKey::RotateLeft), before);
  const int by = key == GridKey::MoveRight ? 1 : -1;
  const RunResult result = moveRun(program_, runFirst(), runLast(), by);
  const GridOutcome outcome = ranOn(result, before);
  if (result != RunResult::Done) return outcome;
  // Cursor and anchor shift only after a move that was done, so a refused one leaves the run where
  // it was. The run 2..3 moved right becomes 3..4.
  cursor_ += by;
  if (anchor_ >= 0) anchor_ += by;
  // Moving equal steps leaves the program unchanged, which ranOn reports as Ignored, yet the
  // cursor did move and the screen has to follow.
  return outcome == GridOutcome::Ignored ? GridOutcome::Moved : outcome;
}

GridOutcome GridEditor::change(const RunChange& runChange) {
  typed_.clear();
  note_.clear();
  // Past the last step the run would be the cursor's place, which holds no step to change.
  if (pastTheEnd()) return GridOutcome::Ignored;
  const StepProgram before = program_;
  return ranOn(changeRun(program_, runFirst(), runLast(), runChange), before);
}

// Done but nothing changed (a run of equal steps rotated) is no undo step.
GridOutcome GridEditor::ranOn(RunResult result, const StepProgram& before) {
  switch (result) {
    case RunResult::Done: return sameSteps(program_, before) ? GridOutcome::Ignored : changed();
    case RunResult::AtStart: return GridOutcome::AtStart;
    case RunResult::AtEnd: return GridOutcome::AtEnd;
    case RunResult::DelayOutOfRange: return GridOutcome::BadDelay;
    case RunResult::ScaleOutOfRange: return GridOutcome::BadScale;
    case RunResult::EveryOutOfRange: return GridOutcome::BadEvery;
    case RunResult::OutputOutOfRange: return GridOutcome::BadOutput;
  }
  return GridOutcome::Ignored;
}

// The cursor lands on the step that followed the run, or past the end when the run was last:
// removing 5..6 of 7 steps leaves 5 and puts the cursor at 5.
void GridEditor::removeRun() {
  const int first = runFirst();
  deleteSteps(program_, first, runLast());
  cursor_ = std::min(first, length());
  anchor_ = -1;
}

// Call this once per edit and after it, since the history is given the program as it now stands.
// The clamp brings back a cursor that a shortened program has left behind.
GridOutcome GridEditor::changed() {
  history_.note(program_);
  cursor_ = std::min(cursor_, length());
  return GridOutcome::Changed;
}

// Unlike an edit, this does not go through changed, so an undo is not noted as a new change. An
// empty result means there was nothing to travel to, while step 0 is a valid target. The run is
// dropped because its steps may no longer be the same ones.
GridOutcome GridEditor::travel(bool undo) {
  const std::optional<int> step = undo ? history_.undo(program_) : history_.redo(program_);
  if (!step) return GridOutcome::Ignored;
  anchor_ = -1;
  moveTo(*step);
  return GridOutcome::Changed;
}

}  // namespace quintava
