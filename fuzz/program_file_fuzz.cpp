// libFuzzer target for the program-file reader: any bytes, fed whole and in pieces, must give the
// same verdict, keep every field within its width, and survive a save and a second read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "files/program_file.h"
#include "model/step_program.h"

using namespace quintava;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto whole = parseProgramFile(bytes);

  // The same bytes in uneven pieces, as the disk reader hands them over.
  ProgramFileParser pieces;
  for (std::size_t at = 0, step = 1; at < size; at += step, step = step % 7 + 1)
    pieces.feed(bytes.substr(at, step));
  const bool piecesComplete = pieces.finish() == ProgramFileParser::State::Complete;
  check(piecesComplete == whole.has_value());
  if (!whole) return 0;
  check(pieces.content().lengthText == whole->lengthText);

  for (int i = 0; i < kMaxSteps; ++i) {
    check(!whole->outputsText[i].empty() && whole->outputsText[i].size() <= kOutputsTextWidth);
    check(!whole->delayText[i].empty() && whole->delayText[i].size() <= kDelayTextWidth);
  }
  check(!whole->lengthText.empty() && whole->lengthText.size() <= kLengthTextWidth);

  StepProgram program;
  initStepProgram(program);
  applyLoadedProgram(program, *whole);
  // Whatever loaded fits the fields again (values -99..999), so it can be saved and read back.
  const auto saved = programFileBytes(program);
  check(saved.has_value());
  const auto again = parseProgramFile(*saved);
  check(again.has_value());
  StepProgram reloaded;
  applyLoadedProgram(reloaded, *again);
  check(reloaded.stepOutputs == program.stepOutputs);
  check(reloaded.stepDelays == program.stepDelays);
  check(reloaded.programLength == program.programLength);
  return 0;
}
