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

}  // namespace quintava
