#pragma once
// quintava-cli simulate PROGRAM [--settings FILE] (--at SECONDS | --timeline | --clock N) [--json]
#include "cli/command_line.h"

namespace quintava::cli {

// Prints what the options ask for; the status to end with.
int simulateProgram(const Options& options);

}  // namespace quintava::cli
