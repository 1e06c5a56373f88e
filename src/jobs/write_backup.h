#pragma once
// A copy of what a controller held, kept before a write overwrites it: the controller gives back
// only its 50 steps, so the copy is a program file of 50 steps, and what a write changes can be
// told only for them.
#include <chrono>
#include <optional>
#include <string>

#include "files/file_result.h"
#include "jobs/inputs.h"
#include "model/step_program.h"

namespace quintava::jobs {

// One port's backup before a write, kept across the port's attempts: a retried write is compared
// with what the controller held before the first one.
struct WriteBackup {
  std::string folder;    // where the copy goes
  std::string portName;  // the port as named, for the copy's name
  std::optional<std::string> file;  // once written
  StepProgram held;                 // what the controller held, once read
};

// "COM1-20261225T131500Z.dat": the port (a path by its last part; what a file name should not hold
// as "-") and the UTC time.
std::string backupFileName(const std::string& portName, std::chrono::system_clock::time_point at);

// Writes `held` into the folder as a new program file, complete or not at all, never over a file:
// when the name is taken, "-2" and so on before ".dat". The path written.
FileResult<std::string> keepBackup(const std::string& folder, const std::string& portName, const StepProgram& held,
                                   std::chrono::system_clock::time_point at);

// The folder exists and a file may be made in it; else the words, before a byte is sent.
std::optional<InputError> usableBackupFolder(const std::string& folder);

}  // namespace quintava::jobs
