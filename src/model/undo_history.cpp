/*
 * Keeps whole snapshots of the program in a vector, with at_ on the current one. Noting a change
 * cuts off what lies after at_ and appends a snapshot; undo and redo move at_ and copy that
 * snapshot back. saved_ is an index into the same vector, so erasing states has to correct it too.
 */
#include "model/undo_history.h"

#include "model/program_edits.h"

namespace quintava {

UndoHistory::UndoHistory(const StepProgram& start, OutputNames* names)
    : names_(names), states_{{start, names ? *names : OutputNames{}}} {}

bool UndoHistory::same(const State& state, const StepProgram& now) const {
  return sameSteps(state.program, now) && (!names_ || state.names == *names_);
}

void UndoHistory::note(const StepProgram& now) {
  if (!same(states_[at_], now)) {
    // What could be redone is gone, the saved state with it if it was there.
    states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(at_) + 1, states_.end());
    if (saved_ != kNone && saved_ > at_) saved_ = kNone;
    states_.push_back({now, names_ ? *names_ : OutputNames{}});
    ++at_;
    if (states_.size() > kDepth) {
      states_.erase(states_.begin());
      --at_;
      // Dropping the front moves every index down by one: a saved index of 5 becomes 4, and 0 was
      // the state just dropped.
      if (saved_ != kNone) saved_ = saved_ == 0 ? kNone : saved_ - 1;
    }
  }
  if (!now.programModified) saved_ = at_;
}

std::optional<int> UndoHistory::restore(StepProgram& program) const {
  // Copied before the fields are overwritten, as changedStep() needs both versions.
  const StepProgram before = program;
  const StepProgram& state = states_[at_].program;
  if (names_) *names_ = states_[at_].names;
  program.stepOutputs = state.stepOutputs;
  program.stepDelays = state.stepDelays;
  program.delayText = state.delayText;
  program.programLength = state.programLength;
  program.programModified = at_ != saved_;
  return changedStep(before, program);
}

std::optional<int> UndoHistory::undo(StepProgram& program) {
  note(program);  // a change not yet noted is undone first
  if (!canUndo()) return std::nullopt;
  --at_;
  return restore(program);
}

std::optional<int> UndoHistory::redo(StepProgram& program) {
  if (!canRedo()) return std::nullopt;
  ++at_;
  return restore(program);
}

}  // namespace quintava
