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
  dialogs.runProgram = [this](int step, StepDialogData& record) {
    switch (runDialog(makeProgramDialog(this, step, record))) {
      case cmOK: return StepChoice::Next;
      case cmYes: return StepChoice::Goto;
      case cmNo: return StepChoice::End;
      default: return StepChoice::Cancel;
    }
  };
  dialogs.runGoto = [this](GotoDialogData& record) { return runDialog(makeGotoDialog(this, record)) == cmOK; };
  dialogs.showError = [this](EditorError error) {
    showError(this, error == EditorError::DelayOutOfRange ? "Delay value 1-99 !" : "Step value 1-50 !");
  };
  editSteps(state().program, dialogs);
}

}  // namespace quintava
