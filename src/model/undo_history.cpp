#include "model/undo_history.h"

#include "model/program_edits.h"

namespace quintava {

UndoHistory::UndoHistory(const StepProgram& start) : states_{start} {}

void UndoHistory::note(const StepProgram& now) {
  if (!sameSteps(states_[at_], now)) {
    // What could be redone is gone, the saved state with it if it was there.
    states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(at_) + 1, states_.end());
    if (saved_ != kNone && saved_ > at_) saved_ = kNone;
    states_.push_back(now);
    ++at_;
    if (states_.size() > kDepth) {
      states_.erase(states_.begin());
      --at_;
      if (saved_ != kNone) saved_ = saved_ == 0 ? kNone : saved_ - 1;
    }
  }
  if (!now.programModified) saved_ = at_;
}

std::optional<int> UndoHistory::restore(StepProgram& program) const {
  const StepProgram before = program;
  const StepProgram& state = states_[at_];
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
