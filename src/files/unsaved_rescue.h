#pragma once
// Where unsaved edits go when the program is told to end (SIGTERM, SIGHUP): a program file of its
// own, never over a file already there.
#include <cstddef>
#include <optional>
#include <string>

#include "files/names_file.h"
#include "model/output_names.h"
#include "model/step_program.h"

namespace quintava {

constexpr const char* kRescueFileStem = "quintava-unsaved";
constexpr int kMaxRescueFiles = 999;
// Room for the longest rescue file name and its terminating zero.
constexpr std::size_t kRescueNameSize = 32;
// What the user is told once the terminal is back, followed by the file's name.
constexpr const char* kRescuedNote = "quintava: unsaved edits written to ";

// The endings of a rescued program and of the outputs' names beside it.
constexpr const char* kRescueProgramEnding = ".dat";
constexpr const char* kRescueNamesEnding = kNamesFileEnding;

// The n-th name a rescue file may take (1: quintava-unsaved.dat, 2: quintava-unsaved-2.dat, ...,
// up to kMaxRescueFiles) with `ending`, written to `out` with its terminating zero; false for an n
// out of range. Safe in a signal handler.
bool rescueFileName(int n, char (&out)[kRescueNameSize], const char* ending = kRescueProgramEnding);

// Writes `program` to `directory`/quintava-unsaved.dat, or quintava-unsaved-2.dat and so on when
// that name is taken, and its outputs' names, when it has any, to the names file beside it. A number
// whose names file is there already is taken too: loading the rescued program would read those
// names. Returns the program's path, or nothing when no program file could be written.
std::optional<std::string> rescueProgram(const StepProgram& program, const OutputNames& names,
                                         const std::string& directory = ".");

}  // namespace quintava
