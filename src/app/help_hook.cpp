#include "app/controller_app.h"
#include "files/name_text.h"
#include "help/help_file_io.h"
#include "ui/help_context.h"
#include "ui/help_window.h"
#include "ui/message_box.h"

namespace quintava {

void TControllerApp::helpHook() {
  // F1 inside the help window must not open a second one.
  if (state_.helpInUse) return;
  state_.helpInUse = true;
  // Opened anew on every F1, so a help file put in place meanwhile is found.
  const auto help = openProgramHelpFile();
  if (!help.ok()) {
    showError(this, "Can't open " + printableText(helpFileShownName()) + " !", false);
  } else {
    // The topic of where the user is; a context the file lacks falls back to the contents.
    const std::int64_t context = HelpContext::current();
    const auto& index = help.file.index();
    const bool known = context >= 0 && context < static_cast<std::int64_t>(index.size()) &&
                       index[static_cast<std::size_t>(context)] > 0;
    finalcut::FWidget* focus = getFocusWidget();
    {
      HelpWindow window(this, help.file, known ? context : 0);
      window.execute();
    }
    // The control under the help gets its focus back, and with it its text cursor.
    if (focus) {
      if (auto* w = finalcut::FWindow::getWindowWidget(focus)) finalcut::FWindow::setActiveWindow(w);
      finalcut::setWidgetFocus(focus);
      focus->redraw();
    }
  }
  state_.helpInUse = false;
}

}  // namespace quintava
