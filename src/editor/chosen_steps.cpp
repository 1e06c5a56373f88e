/*
 * Turns a choice and a typed number into a RunChange, and words the chosen run and the effect of
 * the change. The preview applies the change to a copy, so the caller's program stays as it is.
 */
#include "editor/chosen_steps.h"

#include <algorithm>

#include "model/number_text.h"
#include "model/running_time.h"

namespace quintava {

RunChange chosenStepsChange(int choice, const std::string& number) {
  // An index off the list is clamped to its nearest end: with seven choices, 9 counts as 6.
  const auto kind = static_cast<RunChange::Kind>(std::clamp(choice, 0, static_cast<int>(kChosenStepsChoices.size()) - 1));
  int value = readNumber(number);
  if (kind == RunChange::Kind::OutputOn || kind == RunChange::Kind::OutputOff || kind == RunChange::Kind::OutputOver)
    --value;
  return {kind, value};
}

std::string chosenStepsTitle(int first, int last, int length) {
  // The ends may come in either order: 4 and 1 of 7 read "Steps 2-5 of 7".
  if (first > last) std::swap(first, last);
  const std::string of = " of " + std::to_string(length);
  if (first == last) return "Step " + std::to_string(first + 1) + of;
  return "Steps " + std::to_string(first + 1) + "-" + std::to_string(last + 1) + of;
}

std::string chosenStepsPreview(const StepProgram& program, int first, int last, const RunChange& change, bool fast) {
  StepProgram changed = program;
  const RunResult result = changeRun(changed, first, last, change);
  if (result != RunResult::Done) {
    std::string words = runResultText(result);
    std::replace(words.begin(), words.end(), '\n', ' ');
    return words;
  }
  return "Running time " + durationText(runningTenths(program, fast), fast) + ", then " +
         durationText(runningTenths(changed, fast), fast);
}

}  // namespace quintava
