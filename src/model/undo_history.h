#pragma once
// Undo and redo for every change of the step program, wherever it is made: the states the program
// went through, and which of them a file holds, so that undoing back to it clears the unsaved mark.
#include <cstddef>
#include <vector>

#include "model/step_program.h"

namespace quintava {

class UndoHistory {
 public:
  static constexpr std::size_t kDepth = 200;  // changes kept; the oldest go first

  // `start` is the program as it was when the history began, and the saved state.
  explicit UndoHistory(const StepProgram& start);

  // After anything that may have changed the program: a new state when its steps differ from the
  // last one (redo is then gone).
  void note(const StepProgram& now);
  // The program as it stands is what its file holds (just saved or loaded).
  void saved(const StepProgram& now);

  bool canUndo() const { return at_ > 0; }
  bool canRedo() const { return at_ + 1 < states_.size(); }
  // The steps of the state before (or after); the unsaved mark follows whether that is the saved
  // state. False when there is none.
  bool undo(StepProgram& program);
  bool redo(StepProgram& program);

 private:
  void restore(StepProgram& program) const;
  std::vector<StepProgram> states_;
  std::size_t at_ = 0;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t saved_ = 0;  // index of the saved state; kNone once it is no longer in the history
};

}  // namespace quintava
