#include <cstring>
#include <vector>

#include "app/controller_app.h"
#include "dialogs/check_save_dialog.h"
#include "ui/close_codes.h"
#include "ui/help_context.h"
#include "ui/run_dialog.h"
#include "dialogs/program_file_dialog.h"
#include "files/file_result.h"
#include "files/file_stamp.h"
#include "files/durable_file.h"
#include "files/names_file.h"
#include "files/program_csv.h"
#include "files/program_file_path.h"
#include "files/path_parts.h"
#include "files/program_file_io.h"
#include "model/program_fingerprint.h"
#include "ui/message_box.h"

namespace quintava {

void TControllerApp::loadProgramFile() {
  if (!unsavedEditsSettled()) return;
  const HelpContext where(kFilesHelpContext);
  const auto path = askProgramFile(this, ProgramFileDialogKind::Load, state().programFile);
  if (path) loadProgramFile(*path);
}

namespace {
// The second line of "Save error !" and "Load error !": why, in the system's words.
std::vector<std::string> withCause(const char* message, int cause, const std::string& file = {}) {
  std::vector<std::string> lines{message};
  if (cause != 0) lines.push_back((file.empty() ? "" : file + ": ") + fileErrorText(cause));
  return lines;
}
}  // namespace

void TControllerApp::loadProgramFile(const std::string& path) {
  const auto loaded = loadProgramFrom(path, state().program);
  if (!loaded) {
    if (loaded.error() == kIncorrectContents) showError(this, "Incorrect file !");
    else showError(this, withCause("Load error !", loaded.error(), shownFileName(baseOf(path))));
    return;
  }
  fileChosen(path);
  // The names come with the program; a names file that is wrong costs the names, not the program.
  const NamesRead names = readNamesFor(path);
  state_.names = names.names;
  if (!names.problem.empty())
    showError(this, std::vector<std::string>{"Names not loaded !",
                                             shownFileName(baseOf(names.path)) + ": " + names.problem});
}

// The file is named on the main screen, and the next Save starts in its folder with its name and
// saves back to it without asking while it stays as it is now.
void TControllerApp::fileChosen(const std::string& path) {
  state_.programFile = path;
  state_.programFileStamp = fileStampOf(path);
  showFileLabel();
  fileLabel_->show();
}

// Beside the name, the fingerprint of the program as it stands now: what a controller written with
// it gives back, so the screen and quintava-cli can be compared at a glance.
void TControllerApp::showFileLabel() {
  if (state_.programFile.empty()) return;
  const std::string text =
      shownFileName(baseOf(state_.programFile)) + " " + fingerprintText(programFingerprint(state_.program));
  if (text != fileLabel_->text()) fileLabel_->setText(text);
}

bool TControllerApp::saveProgramFile() {
  const HelpContext where(kFilesHelpContext);
  std::optional<std::string> path;
  std::string proposed = state().programFile;
  for (;;) {
    path = askProgramFile(this, ProgramFileDialogKind::Save, proposed);
    if (!path) return false;
    // Another existing file (or the own one changed on disk since) is replaced only when the user
    // says so; Enter or No goes back to the Save dialog with the name kept, to choose another.
    if (!replacingAsksFirst(*path, state_.programFileStamp) || runDialog(makeReplaceDialog(this)) == cmYes)
      break;
    proposed = *path;
  }
  const auto saved = saveProgramTo(*path, state().program);
  if (saved) {
    fileChosen(*path);
    const auto names = writeNamesFor(*path, state_.names);
    if (names) return true;
    // The program is written but its names are not: still unsaved, so the next save tries again.
    state_.program.programModified = true;
    showError(this, withCause("Save error !", names.error(), shownFileName(baseOf(namesFilePath(*path)))));
    return false;
  }
  // A program too wide for the file's fields has no cause the user can act on: the message alone.
  showError(this, withCause("Save error !", saved.error() == kFieldTooWide ? 0 : saved.error(),
                            shownFileName(baseOf(*path))));
  return false;
}

// A copy for a spreadsheet, the delays as values: the program stays as it is, unsaved edits
// included, and its file too.
void TControllerApp::saveCsvCopy() {
  const HelpContext where(kFilesHelpContext);
  if (const auto problem = csvProblem(state_.program)) {
    showError(this, std::vector<std::string>{"Save error !", *problem});
    return;
  }
  std::optional<std::string> path;
  std::string proposed = state_.programFile.empty() ? std::string() : besideProgram(state_.programFile, ".csv");
  for (;;) {
    path = askProgramFile(this, ProgramFileDialogKind::SaveCsv, proposed);
    if (!path) return;
    if (!replacingAsksFirst(*path, std::nullopt) || runDialog(makeReplaceDialog(this)) == cmYes) break;
    proposed = *path;
  }
  const auto saved = replaceFileContents(*path, programCsv(state_.program, state_.names, CsvDelays::Values));
  if (!saved) showError(this, withCause("Save error !", saved.error(), shownFileName(baseOf(*path))));
}

}  // namespace quintava
