// libFuzzer target for the JSON import: any text is a program or a refusal, never a crash, and a
// program it accepts fits a program file, so it can be saved and read back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "cli/program_import.h"
#include "files/program_file.h"
#include "model/step_program.h"

using namespace quintava;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto result = cli::programFromJson(std::string(reinterpret_cast<const char*>(data), size));
  if (const auto* refusal = std::get_if<std::string>(&result)) {
    check(!refusal->empty());
    return 0;
  }
  const StepProgram& program = std::get<NamedProgram>(result).program;
  const auto saved = programFileBytes(program);
  check(saved.has_value());
  const auto again = parseProgramFile(*saved);
  check(again.has_value());
  StepProgram reloaded;
  initStepProgram(reloaded);
  applyLoadedProgram(reloaded, *again);
  check(reloaded.stepOutputs == program.stepOutputs);
  check(reloaded.stepDelays == program.stepDelays);
  check(reloaded.programLength == program.programLength);
  return 0;
}
