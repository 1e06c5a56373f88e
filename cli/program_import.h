#pragma once
// A program from the JSON that `show --json` prints, so a script can edit a program with any JSON
// tool: every value checked as a program file's would be, each refusal naming the step and field.
#include <string>
#include <variant>

#include "model/output_names.h"

namespace quintava::cli {

// The program and its names (none without "names"), or what is wrong with the JSON.
std::variant<NamedProgram, std::string> programFromJson(const std::string& text);

}  // namespace quintava::cli
