/*
 * Edits a program in memory by moving whole slots, each with its outputs, delay number and delay
 * text. Inserting goes through copySteps and pasteSteps, and deleting one step through
 * deleteSteps, so the shifting rules stand in one place each. Edits that shift slots cover all of
 * them up to the last, not just those within the length. Callers pass step indexes that lie inside
 * the slot arrays.
 */
#include "model/program_edits.h"

#include <algorithm>

#include "model/number_text.h"

namespace quintava {

namespace {

StepCopy slot(const StepProgram& p, int i) {
  return {p.stepOutputs[static_cast<std::size_t>(i)], p.stepDelays[static_cast<std::size_t>(i)],
          p.delayText[static_cast<std::size_t>(i)]};
}

void put(StepProgram& p, int i, const StepCopy& s) {
  const auto at = static_cast<std::size_t>(i);
  p.stepOutputs[at] = s.outputs;
  p.stepDelays[at] = s.delay;
  p.delayText[at] = s.delayText;
}

StepCopy startUpSlot() {
  return {0, static_cast<std::int16_t>(kController.delay.min), formatDelay(kController.delay.min)};
}

// A loaded length may lie outside the slots, so length arithmetic starts from the clamped value: 0
// counts as 1, 99 as 50.
int lengthOf(const StepProgram& p) { return std::clamp<int>(p.programLength, 1, kMaxSteps); }

}  // namespace

void switchOutput(StepProgram& program, int step, int output) {
  // Exclusive or flips just the one bit: output 3 toggles the value 8.
  program.stepOutputs[static_cast<std::size_t>(step)] ^= static_cast<std::uint16_t>(1u << output);
  program.programModified = true;
}

bool setDelay(StepProgram& program, int step, int delay) {
  if (!kController.delay.holds(delay)) return false;
  program.stepDelays[static_cast<std::size_t>(step)] = static_cast<std::int16_t>(delay);
  // Number and text must change together, since changedStep and sameSteps compare both.
  program.delayText[static_cast<std::size_t>(step)] = formatDelay(delay);
  program.programModified = true;
  return true;
}

std::string delayRefusalText() { return "Delay value " + rangeText(kController.delay) + " !"; }

void changeDelay(StepProgram& program, int step, int by) {
  // Clamping first means setDelay cannot refuse: 99 with +1 stays 99.
  setDelay(program, step, kController.delay.clamp(program.stepDelays[static_cast<std::size_t>(step)] + by));
}

bool insertStep(StepProgram& program, int step) {
  return pasteSteps(program, step, copySteps(program, step, step));
}

void deleteStep(StepProgram& program, int step) { deleteSteps(program, step, step); }

void endAfter(StepProgram& program, int step) {
  program.programLength = static_cast<std::int16_t>(step + 1);
  program.programModified = true;
}

std::vector<StepCopy> copySteps(const StepProgram& program, int first, int last) {
  if (first > last) std::swap(first, last);
  std::vector<StepCopy> steps;
  // Slots outside the arrays are left out, so the result may be shorter than the range asked for,
  // or empty.
  for (int i = std::max(first, 0); i <= std::min(last, kMaxSteps - 1); ++i) steps.push_back(slot(program, i));
  return steps;
}

bool pasteSteps(StepProgram& program, int step, const std::vector<StepCopy>& steps) {
  const int n = static_cast<int>(steps.size());
  if (n == 0) return true;
  // Tested before any slot moves, so a refusal leaves the program untouched: length 49 takes one
  // more step, not two.
  if (lengthOf(program) + n > kMaxSteps) return false;
  // Runs from the end down so that each slot is read before it is overwritten. Pasting 2 steps at
  // 3 moves slot 47 to 49 first and slot 3 to 5 last.
  for (int i = kMaxSteps - 1; i >= step + n; --i) put(program, i, slot(program, i - n));
  for (int k = 0; k < n; ++k) put(program, step + k, steps[static_cast<std::size_t>(k)]);
  program.programLength = static_cast<std::int16_t>(lengthOf(program) + n);
  program.programModified = true;
  return true;
}

void deleteSteps(StepProgram& program, int first, int last) {
  if (first > last) std::swap(first, last);
  const int n = last - first + 1;
  // Runs upwards because each slot is filled from one further on. With n = 2, slots 48 and 49 have
  // no source and take the start-up state.
  for (int i = first; i < kMaxSteps; ++i) put(program, i, i + n < kMaxSteps ? slot(program, i + n) : startUpSlot());
  // Length 5 less 2 gives 3; taking out all 5 still leaves 1.
  program.programLength = static_cast<std::int16_t>(std::max(1, lengthOf(program) - n));
  program.programModified = true;
}

int changedStep(const StepProgram& before, const StepProgram& after) {
  const int shorter = std::min(lengthOf(before), lengthOf(after)), longer = std::max(lengthOf(before), lengthOf(after));
  for (int i = 0; i < longer; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (before.stepOutputs[at] != after.stepOutputs[at] || before.stepDelays[at] != after.stepDelays[at] ||
        before.delayText[at] != after.delayText[at])
      return i;
  }
  // The compared slots agree, so at most the length differs: lengths 4 and 6 give 4, the first
  // step that just the longer one has.
  return shorter == longer ? 0 : shorter;
}

bool sameSteps(const StepProgram& a, const StepProgram& b) {
  return a.stepOutputs == b.stepOutputs && a.stepDelays == b.stepDelays && a.delayText == b.delayText &&
         a.programLength == b.programLength;
}

}  // namespace quintava
