#include "app/controller_app.h"
#include "ui/help_window.h"
#include "help/help_file_io.h"
#include "ui/message_box.h"

namespace quintava {

void TControllerApp::helpHook() {
  // F1 inside the help window must not open a second one.
  if (state_.helpInUse) return;
  state_.helpInUse = true;
  // Opened anew on every F1, so a help file put in place meanwhile is found.
  const auto help = openProgramHelpFile();
  if (!help.ok()) {
    showError(this, "Can't open quintava.hlp !", false);
  } else {
    // No view of the program sets a help context, so help always opens on context 0.
    HelpWindow window(this, help.file, 0);
    window.execute();
  }
  state_.helpInUse = false;
}

}  // namespace quintava
