/*
 * Walks the user through a program one step at a time: a step is copied into a record, the dialog
 * edits the record, and only an accepted delay copies it back. program.currentStep carries the
 * position between rounds, and the GOTO dialog changes nothing else.
 */
#include "editor/step_editor.h"

#include "model/number_text.h"
#include "model/program_edits.h"

namespace quintava {

std::string editorErrorText(EditorError error) {
  if (error == EditorError::DelayOutOfRange) return delayRefusalText();
  return "Step value " + rangeText(kController.length()) + " !";
}

namespace {

// The GOTO dialog until a valid step number or Escape.
void gotoStep(StepProgram& program, const StepEditorDialogs& dialogs) {
  GotoDialogData record;
  for (;;) {
    // Cleared each round, so a refused number is not offered again.
    record.stepText.clear();
    if (!dialogs.runGoto(record)) return;
    // Users count steps from 1 and the arrays from 0: "1" gives 0, while "0" gives -1 and is
    // refused.
    const int target = readNumber(record.stepText) - 1;
    if (target >= 0 && target < kMaxSteps) {
      program.currentStep = static_cast<std::int16_t>(target);
      return;
    }
    dialogs.showError(EditorError::StepOutOfRange);
  }
}

}  // namespace

void editSteps(StepProgram& program, const StepEditorDialogs& dialogs) {
  StepDialogData record;
  bool reload = true;
  for (;;) {
    const int slot = program.currentStep;
    if (reload) {
      record.outputs = program.stepOutputs[slot];
      record.delayText = program.delayText[slot];
    }
    reload = true;
    const StepChoice choice = dialogs.runProgram(slot, record);
    // Going elsewhere drops what was typed for this step, as reload is already true again.
    if (choice == StepChoice::Goto) {
      gotoStep(program, dialogs);
      continue;
    }
    if (choice == StepChoice::Cancel) return;
    // The end mark belongs to this press only: a refused delay drops it.
    const bool end = choice == StepChoice::End;
    const int delay = readNumber(record.delayText);
    if (!kController.delay.holds(delay)) {
      dialogs.showError(EditorError::DelayOutOfRange);
      reload = false;  // the dialog comes back with the user's entries
      continue;
    }
    program.programModified = true;
    program.stepOutputs[slot] = record.outputs;
    // Text and number are both stored from the one parsed value, so they agree.
    program.delayText[slot] = formatDelay(delay);
    program.stepDelays[slot] = static_cast<std::int16_t>(delay);
    if (end) {
      program.programLength = static_cast<std::int16_t>(slot + 1);
      return;
    }
    // The step after the last slot is the first one again.
    program.currentStep = static_cast<std::int16_t>((slot + 1) % kMaxSteps);
  }
}

}  // namespace quintava
