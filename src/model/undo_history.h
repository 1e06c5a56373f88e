#pragma once
// Undo and redo for every change of the step program, wherever it is made: the states the program
// went through, which of them a file holds (undoing back to it clears the unsaved mark), and the
// step an undo or redo changed, where every front end puts its cursor.
#include <cstddef>
#include <optional>
#include <vector>

#include "model/output_names.h"
#include "model/step_program.h"

namespace quintava {

class UndoHistory {
 public:
  static constexpr std::size_t kDepth = 200;  // changes kept; the oldest go first

  // `start` is the program as it was when the history began, and the saved state. With `names`
  // (which must outlive the history) the outputs' names are part of every state: a change of a
  // name is a step of undo, and undo and redo give the names back with the steps.
  explicit UndoHistory(const StepProgram& start, OutputNames* names = nullptr);

  // After anything that may have changed the program: a new state when its steps differ from the
  // last one (redo is then gone). A program whose unsaved mark is clear is what its file holds
  // (just saved or loaded, or undone back to that).
  void note(const StepProgram& now);

  bool canUndo() const { return at_ > 0; }
  bool canRedo() const { return at_ + 1 < states_.size(); }
  // The steps of the state before (or after); the unsaved mark follows whether that is the saved
  // state. The first step that differs from the program as it stood, or none when there is
  // nothing to undo (redo).
  std::optional<int> undo(StepProgram& program);
  std::optional<int> redo(StepProgram& program);

 private:
  struct State {
    StepProgram program;
    OutputNames names;
  };
  bool same(const State& state, const StepProgram& now) const;
  std::optional<int> restore(StepProgram& program) const;
  OutputNames* names_ = nullptr;
  std::vector<State> states_;
  std::size_t at_ = 0;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t saved_ = 0;  // index of the saved state; kNone once it is no longer in the history
};

}  // namespace quintava
