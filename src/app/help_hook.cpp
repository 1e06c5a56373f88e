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
    // The overview has a topic of its own; everywhere else help opens on the contents.
    HelpWindow window(this, help.file, helpContext_);
    window.execute();
  }
  state_.helpInUse = false;
}

}  // namespace quintava
