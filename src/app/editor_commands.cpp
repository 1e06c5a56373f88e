#include "app/controller_app.h"
#include "dialogs/program_dialog.h"
#include "ui/message_box.h"
#include "ui/run_dialog.h"

namespace quintava {

void TControllerApp::editProgram() {
  StepEditorDialogs dialogs;
  dialogs.runProgram = [this](int step, StepDialogData& record) {
    return runDialog(makeProgramDialog(this, step, record));
  };
  dialogs.runGoto = [this](GotoDialogData& record) { return runDialog(makeGotoDialog(this, record)); };
  dialogs.showError = [this](const std::string& text) { showError(this, text); };
  editSteps(state().program, dialogs);
}

}  // namespace quintava
