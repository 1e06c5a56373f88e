#pragma once
// Saving and loading program files on disk. Outcomes are values; the UI shows the messages.
#include <cstddef>
#include <string>

#include "model/step_program.h"

namespace quintava {

enum class SaveOutcome { Saved, Failed };                    // Failed: "Save error !"
enum class LoadOutcome { Loaded, NotReadable, Incorrect };  // "Load error !", "Incorrect file !"

// Reading gives up after this many bytes without a complete program: a real file is about 320.
constexpr std::size_t kProgramFileReadLimit = 1 << 20;

// Writes the program to a new file beside `path` and renames it over `path`, so a failed save
// leaves the earlier file as it was. On success the saved flags are set (markProgramSaved);
// on failure nothing in the program changes.
SaveOutcome saveProgramTo(const std::string& path, StepProgram& program);
// The same, with the cause of a failure (an errno value; 0 when it has none) in `cause`.
SaveOutcome saveProgramTo(const std::string& path, StepProgram& program, int& cause);

// Replaces the program with the file's contents, or changes nothing when it cannot be read or is
// not a whole program file. Only regular files are read, so a device node or a pipe cannot hang it.
LoadOutcome loadProgramFrom(const std::string& path, StepProgram& program);
// The same, with the cause of NotReadable (an errno value) in `cause`.
LoadOutcome loadProgramFrom(const std::string& path, StepProgram& program, int& cause);

}  // namespace quintava
