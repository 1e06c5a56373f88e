#pragma once
// The file dialog through which program files are saved and loaded.
#include <optional>
#include <string>

#include <final/final.h>

namespace quintava {

// A file name as the screen can show it: bytes the locale cannot show (UTF-8 under a C locale) are
// written \xC3\xA9.
std::string shownFileName(const std::string& name);

// The framework's accept button ("&Open" or "&Save"): it declares it after "&Cancel", so it is the
// dialog's last button (FINAL CUT 0.8.0; a test pins it).
finalcut::FButton* acceptButtonOf(finalcut::FFileDialog& dialog);

// "Load edited file", "Save edited file", and "Save copy as CSV" (*.csv, ".csv" added).
enum class ProgramFileDialogKind { Load, Save, SaveCsv };

// Runs the "*.dat" file dialog (upper-case names listed too) in the folder of `last`, the program
// file last loaded or saved, else the current one; the Save dialog starts with its name. A typed
// path (sub/x, ../w/prog.dat, /abs/prog) is that file, ".dat" added to a name without an
// extension; a typed folder opens it. The path chosen, or nothing when the dialog was cancelled.
std::optional<std::string> askProgramFile(finalcut::FWidget* parent, ProgramFileDialogKind kind,
                                          const std::string& last = {});

}  // namespace quintava
