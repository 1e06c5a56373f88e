#pragma once
// The file dialog through which program files are saved and loaded.
#include <optional>
#include <string>

#include <final/final.h>

namespace quintava {

enum class ProgramFileDialogKind { Load, Save };  // "Load edited file", "Save edited file"

// Runs the "*.dat" file dialog on the current directory. The path of the name typed (or chosen
// from the list), or nothing when the dialog was cancelled.
std::optional<std::string> askProgramFile(finalcut::FWidget* parent, ProgramFileDialogKind kind);

// The path for a name as typed in the dialog: relative names are taken in `directory`, and a name
// without an extension gets ".dat". Nothing for an empty name.
std::optional<std::string> programFilePath(const std::string& directory, const std::string& typed);

}  // namespace quintava
