/*
 * Hands editSteps the program held in the application state and three callbacks, which open the
 * dialogs and turn their close codes into the editor's choices.
 */
#include <utility>

#include "app/controller_app.h"
#include "dialogs/goto_dialog.h"
#include "dialogs/program_dialog.h"
#include "ui/close_codes.h"
#include "ui/help_context.h"
#include "ui/message_box.h"
#include "ui/run_dialog.h"

namespace quintava {

void TControllerApp::editProgram() {
  const HelpContext where(kEditingHelpContext);  // the Program and GOTO dialogs
  StepEditorDialogs dialogs;
  // After "Delay value 1-99 !" the step opens again on its delay, to type it anew.
  bool delayRefused = false;
  dialogs.runProgram = [this, &delayRefused](int step, StepDialogData& record) {
    // Reading the flag also clears it, so one refusal moves the focus once: the next opening
    // starts on Delay, the one after on Outputs again.
    const ProgramFocus focus = std::exchange(delayRefused, false) ? ProgramFocus::Delay : ProgramFocus::Outputs;
    switch (runDialog(makeProgramDialog(this, step, record, focus, state_.names))) {
      case cmOK: return StepChoice::Next;
      case cmYes: return StepChoice::Goto;
      case cmNo: return StepChoice::End;
      // Any other close code counts as Cancel.
      default: return StepChoice::Cancel;
    }
  };
  dialogs.runGoto = [this](GotoDialogData& record) { return runDialog(makeGotoDialog(this, record)) == cmOK; };
  dialogs.showError = [this, &delayRefused](EditorError error) {
    // Assigned for every error, so a different error also clears a refusal not yet used.
    delayRefused = error == EditorError::DelayOutOfRange;
    showError(this, editorErrorText(error));
  };
  editSteps(state().program, dialogs);
}

}  // namespace quintava
