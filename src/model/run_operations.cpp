#include "model/run_operations.h"

#include <algorithm>
#include <cstdint>

#include "model/number_text.h"
#include "model/program_edits.h"

namespace quintava {

namespace {

int lengthOf(const StepProgram& p) { return std::clamp<int>(p.programLength, 1, kMaxSteps); }

// Slots first..last (inclusive) turned so that `middle` comes first, outputs, delays and texts alike.
void rotateSlots(StepProgram& p, int first, int middle, int last) {
  const auto turn = [&](auto& slots) {
    std::rotate(slots.begin() + first, slots.begin() + middle, slots.begin() + last + 1);
  };
  turn(p.stepOutputs);
  turn(p.stepDelays);
  turn(p.delayText);
}

void setDelayOf(StepProgram& p, int step, int delay) {
  const auto at = static_cast<std::size_t>(step);
  p.stepDelays[at] = static_cast<std::int16_t>(delay);
  p.delayText[at] = formatDelay(delay);
}

// Half up, so 50 % of 1 s stays 1 s and 150 % of 1 s is 2 s; a delay held out of range (a file's 0
// or -9) counts as it is and the result is kept to the controller's range.
int scaled(int delay, int percent) {
  const long product = static_cast<long>(delay) * percent;
  return static_cast<int>(std::clamp<long>((product + 50) / 100, kController.delay.min, kController.delay.max));
}

// The unsaved mark is set only by a change: a run set to the delays it has is no edit.
void markIfChanged(StepProgram& p, const StepProgram& before) {
  if (!sameSteps(p, before)) p.programModified = true;
}

}  // namespace

std::string runResultText(RunResult result) {
  switch (result) {
    case RunResult::Done: return {};
    case RunResult::AtStart: return "The steps are at the start:\nthey cannot move further left.";
    case RunResult::AtEnd: return "The steps are at the end:\nthey cannot move further right.";
    case RunResult::DelayOutOfRange: return delayRefusalText();
    case RunResult::ScaleOutOfRange: return "Scale value 1-999 % !";
    case RunResult::EveryOutOfRange: return "Fill every " + rangeText(kController.length()) + " steps !";
    case RunResult::OutputOutOfRange: return "Output " + rangeText({1, kController.outputs}) + " !";
  }
  return {};
}

RunResult rotateRun(StepProgram& program, int first, int last, bool toTheLeft) {
  if (first > last) std::swap(first, last);
  const StepProgram before = program;
  rotateSlots(program, first, toTheLeft ? first + 1 : last, last);
  markIfChanged(program, before);
  return RunResult::Done;
}

RunResult moveRun(StepProgram& program, int first, int last, int by) {
  if (first > last) std::swap(first, last);
  const StepProgram before = program;
  if (by < 0) {
    if (first == 0) return RunResult::AtStart;
    rotateSlots(program, first - 1, first, last);  // the step before goes after the run
  } else {
    if (last + 1 >= lengthOf(program)) return RunResult::AtEnd;
    rotateSlots(program, first, last + 1, last + 1);  // the step after comes before it
  }
  markIfChanged(program, before);
  return RunResult::Done;
}

RunResult changeRun(StepProgram& program, int first, int last, const RunChange& change) {
  using Kind = RunChange::Kind;
  if (first > last) std::swap(first, last);
  const int v = change.value;
  switch (change.kind) {
    case Kind::SetDelays:
      if (!kController.delay.holds(v)) return RunResult::DelayOutOfRange;
      break;
    case Kind::ScaleDelays:
      if (v < kScaleRange.least || v > kScaleRange.most) return RunResult::ScaleOutOfRange;
      break;
    case Kind::FillEvery:
      if (!kController.length().holds(v)) return RunResult::EveryOutOfRange;
      break;
    case Kind::OutputOn:
    case Kind::OutputOff:
    case Kind::OutputOver:
      if (v < 0 || v >= kController.outputs) return RunResult::OutputOutOfRange;
      break;
    case Kind::InvertOutputs:
      break;
  }
  const StepProgram before = program;
  const std::uint16_t firstOutputs = program.stepOutputs[static_cast<std::size_t>(first)];
  // Bits beyond the outputs (a file's mask above the controller's) are kept: only the outputs change.
  const auto bit = static_cast<std::uint16_t>(1u << std::clamp(v, 0, kController.outputs - 1));
  for (int i = first; i <= last; ++i) {
    std::uint16_t& outputs = program.stepOutputs[static_cast<std::size_t>(i)];
    switch (change.kind) {
      case Kind::SetDelays: setDelayOf(program, i, v); break;
      case Kind::ScaleDelays: setDelayOf(program, i, scaled(program.stepDelays[static_cast<std::size_t>(i)], v)); break;
      case Kind::OutputOn: outputs = static_cast<std::uint16_t>(outputs | bit); break;
      case Kind::OutputOff: outputs = static_cast<std::uint16_t>(outputs & ~bit); break;
      case Kind::OutputOver: outputs = static_cast<std::uint16_t>(outputs ^ bit); break;
      case Kind::InvertOutputs: outputs = static_cast<std::uint16_t>(outputs ^ kController.mask().max); break;
      case Kind::FillEvery:
        if ((i - first) % v == 0)
          outputs = static_cast<std::uint16_t>((outputs & ~kController.mask().max) | (firstOutputs & kController.mask().max));
        break;
    }
  }
  markIfChanged(program, before);
  return RunResult::Done;
}

}  // namespace quintava
