#pragma once
// show and import: a program file as a table, JSON or CSV, and a program file (with its names)
// made from the JSON or CSV again. No controller is involved.
#include "cli/command_line.h"

namespace quintava::cli {

int showProgram(const Options& options);
int importProgram(const Options& options);

}  // namespace quintava::cli
