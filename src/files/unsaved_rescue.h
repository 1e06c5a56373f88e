#pragma once
// Where unsaved edits go when the program is told to end (SIGTERM, SIGHUP): a program file of its
// own, never over a file already there.
#include <optional>
#include <string>

#include "model/step_program.h"

namespace quintava {

constexpr const char* kRescueFileStem = "quintava-unsaved";

// Writes `program` to `directory`/quintava-unsaved.dat, or quintava-unsaved-2.dat and so on when
// that name is taken. Returns the path written, or nothing when no file could be written.
std::optional<std::string> rescueProgram(const StepProgram& program, const std::string& directory = ".");

}  // namespace quintava
