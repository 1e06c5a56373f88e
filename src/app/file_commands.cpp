#include "app/controller_app.h"
#include "dialogs/program_file_dialog.h"
#include "files/program_file_io.h"
#include "ui/message_box.h"

namespace quintava {

void TControllerApp::loadProgramFile() {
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
  const auto path = askProgramFile(this, ProgramFileDialogKind::Save);
  if (!path) return false;
  if (saveProgramTo(*path, state().program) == SaveOutcome::Saved) return true;
  showError(this, "Save error !");
  return false;
}

}  // namespace quintava
