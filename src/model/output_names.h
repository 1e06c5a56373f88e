#pragma once
// Names for the eight outputs ("pump", "valve A"), kept beside a program, never sent to the
// controller nor written into its program file.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/controller_model.h"
#include "model/step_program.h"

namespace quintava {

constexpr int kOutputCount = kController.outputs;
constexpr std::size_t kOutputNameLength = 12;  // characters

struct OutputNames {
  std::array<std::string, kOutputCount> name{};  // empty: the output has none

  bool any() const;
  bool operator==(const OutputNames& other) const { return name == other.name; }
  bool operator!=(const OutputNames& other) const { return !(*this == other); }
};

// A program with the names that go with it, as a table or JSON carries them.
struct NamedProgram {
  StepProgram program;
  OutputNames names;
};

// Why `text` cannot name an output, or nothing when it can: 1 to 12 printable ASCII characters
// without a blank at either end, and none of "out1".."out8", which stand for an output without one.
std::optional<std::string> outputNameProblem(std::string_view text);

// Output `output` (0..7) named `text`, blanks around it dropped; an empty text takes its name away.
// The reason when the text can name no output, and then nothing changes.
std::optional<std::string> setOutputName(OutputNames& names, int output, std::string_view text);

// "outN": what an output without a name is called in a table's heading (N from 1).
std::string plainOutputName(int output);

// The name of output `output` (0..7), or "out N" when it has none; at most `width` characters.
std::string outputLabel(const OutputNames& names, int output, std::size_t width = kOutputNameLength);

}  // namespace quintava
