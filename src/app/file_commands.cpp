#include <sys/stat.h>

#include "app/controller_app.h"
#include "dialogs/check_save_dialog.h"
#include "ui/close_codes.h"
#include "ui/help_context.h"
#include "ui/run_dialog.h"
#include "dialogs/program_file_dialog.h"
#include "files/program_file_io.h"
#include "ui/message_box.h"

namespace quintava {

void TControllerApp::loadProgramFile() {
  if (!unsavedEditsSettled()) return;
  const HelpContext where(kFilesHelpContext);
  const auto path = askProgramFile(this, ProgramFileDialogKind::Load);
  if (path) loadProgramFile(*path);
}

void TControllerApp::loadProgramFile(const std::string& path) {
  switch (loadProgramFrom(path, state().program)) {
    case LoadOutcome::Loaded: break;
    case LoadOutcome::NotReadable: showError(this, "Load error !"); break;
    case LoadOutcome::Incorrect: showError(this, "Incorrect file !"); break;
  }
}

bool TControllerApp::saveProgramFile() {
  const HelpContext where(kFilesHelpContext);
  const auto path = askProgramFile(this, ProgramFileDialogKind::Save);
  if (!path) return false;
  // An existing file is replaced only when the user says so; Enter keeps it.
  struct stat existing {};
  if (::stat(path->c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
      runDialog(makeReplaceDialog(this)) != cmYes)
    return false;
  if (saveProgramTo(*path, state().program) == SaveOutcome::Saved) return true;
  showError(this, "Save error !");
  return false;
}

}  // namespace quintava
