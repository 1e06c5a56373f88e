#include <algorithm>

#include "app/controller_app.h"
#include "dialogs/output_name_dialog.h"
#include "dialogs/overview_dialog.h"
#include "ui/close_codes.h"
#include "ui/help_context.h"
#include "ui/message_box.h"
#include "ui/run_dialog.h"

namespace quintava {

// The overview until Esc; Enter opens the step editor on the chosen step and comes back after it.
void TControllerApp::showOverview() {
  int selected = state_.program.currentStep;
  struct MainKeysAfter {
    TControllerApp& app;
    ~MainKeysAfter() { app.showStatusKeys(StatusPlace::MainScreen); }
  } mainKeysAfter{*this};
  for (;;) {
    showStatusKeys(StatusPlace::Overview);
    OverviewDialog overview = makeOverviewDialog(this, state_.program, state_.settings, state_.history, selected,
                                                 state_.names, [this](int output) { nameOutput(output); });
    // The focus sets the status line's message to the focused widget's: so the keys come back when
    // the help or a message box over the overview closes.
    overview.dialog->setStatusbarMessage(kOverviewKeys);
    overview.view->setStatusbarMessage(kOverviewKeys);
    int command = cmCancel;
    {
      const HelpContext where(kOverviewHelpContext);
      command = overview.dialog->execute();
    }
    selected = overview.view->selected();
    overview.dialog.reset();  // a closed dialog must not keep the focus
    if (command != cmOK) return;
    state_.program.currentStep = static_cast<std::int16_t>(selected);
    showStatusKeys(StatusPlace::Window);
    editProgram();
    state_.history.note(state_.program);  // the step editor's changes, undone apart from the overview's
  }
}

// A name typed for the output, or none; a name that cannot be is refused and nothing changes.
void TControllerApp::nameOutput(int output) {
  OutputNameData record{state_.names.name[static_cast<std::size_t>(output)]};
  if (runDialog(makeOutputNameDialog(this, output, record)) != cmOK) return;
  const OutputNames before = state_.names;
  if (const auto problem = setOutputName(state_.names, output, record.text)) {
    showError(this, std::vector<std::string>{"Name not taken !", "out " + std::to_string(output + 1) + ": " + *problem});
    return;
  }
  // The names are saved with the program: a change is an unsaved edit, and one step of undo.
  if (state_.names == before) return;
  state_.program.programModified = true;
  state_.history.note(state_.program);
}

}  // namespace quintava
