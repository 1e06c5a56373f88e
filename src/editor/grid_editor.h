#pragma once
// The overview's grid as an editor, without a screen: a cursor on a step (or one place past the
// last, where the program grows) and a row (each output, then the delay), a run of steps chosen with
// Shift, digits typed into a delay, a clipboard, and undo and redo that bring the cursor to the
// step they change. The screen turns its keys into GridKey and shows what press() refuses.
#include <string>
#include <vector>

#include "model/program_edits.h"
#include "model/run_operations.h"
#include "model/step_program.h"
#include "model/undo_history.h"

namespace quintava {

enum class GridKey {
  Left, Right, ShiftLeft, ShiftRight, Home, End, Up, Down,
  Space, Digit, Plus, Minus, Insert, Delete, EndHere, Copy, Cut, Paste, Undo, Redo,
  RotateLeft, RotateRight, MoveLeft, MoveRight,  // the chosen run
};

enum class GridOutcome {
  Ignored,     // the key means nothing where the cursor is
  Moved,       // the cursor, the row or the chosen run moved; the program is as it was
  Changed,     // the program changed (and the change is noted in the history)
  BadDelay,    // "Delay value 1-99 !"
  NoRoom,      // the program has every step slot
  PasteTooLong, // the paste would push steps past the last slot
  AtStart,      // the run cannot move left of step 1
  AtEnd,        // the run cannot move right of the last step
  BadScale,     // a scale outside 1..999 %
  BadEvery,     // a fill "every K-th" outside 1..50
  BadOutput,    // an output outside out 1..8
};

// What the screen says for a refusal; empty for the other outcomes.
std::string gridOutcomeText(GridOutcome outcome);

class GridEditor {
 public:
  static constexpr int kDelayRow = kController.outputs;  // the outputs are the rows before it

  // The program, history and clipboard must outlive the editor.
  GridEditor(StepProgram& program, UndoHistory& history, std::vector<StepCopy>& clipboard, int cursor);

  GridOutcome press(GridKey key, char digit = 0);
  // A change of the "Chosen steps" dialog on the chosen run.
  GridOutcome change(const RunChange& change);
  // A click on a cell: the cursor goes there; on the cursor's own cell of an output it switches it.
  GridOutcome click(int step, int row);
  // A click on a row's label: the row is chosen, the cursor stays on its step.
  GridOutcome chooseRow(int row);

  int cursor() const { return cursor_; }
  int row() const { return row_; }
  int length() const;
  bool pastTheEnd() const { return cursor_ >= length(); }
  // The chosen run, first..last; one step (the cursor's) when none is chosen.
  int runFirst() const;
  int runLast() const;
  bool hasRun() const { return anchor_ >= 0; }
  const std::string& typed() const { return typed_; }  // digits of a delay being typed
  // What the last key did that the grid does not show ("3 steps copied"); empty after any other key.
  const std::string& note() const { return note_; }

 private:
  void moveTo(int step);
  GridOutcome edit(GridKey key, char digit);
  GridOutcome typeDigit(char digit);
  GridOutcome changed();
  GridOutcome travel(bool undo);
  GridOutcome onRun(GridKey key);
  GridOutcome ranOn(RunResult result, const StepProgram& before);
  void removeRun();

  StepProgram& program_;
  UndoHistory& history_;
  std::vector<StepCopy>& clipboard_;
  int cursor_ = 0;
  int row_ = 0;
  int anchor_ = -1;     // the other end of a run chosen with Shift, or -1
  std::string typed_;
  std::string note_;
};

}  // namespace quintava
