#pragma once
// The program file (*.dat): DOS text holding all 50 step slots and the program length.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/step_program.h"

namespace quintava {

constexpr std::string_view kProgramFileHeader = "TarvolindQuintava";

// The field texts a file carries, exactly as they stood in it.
struct ProgramFileContent {
  std::array<std::string, kMaxSteps> outputsText{};
  std::array<std::string, kMaxSteps> delayText{};
  std::string lengthText;
  // Each delay as its writer wrote it: the token, with the blank ahead of a single digit that two
  // blanks before it show "%2d" wrote (" 5"), which the token alone does not keep.
  std::array<std::string, kMaxSteps> delayAsWritten{};
};

// The exact bytes of the file for a program: header, 50 step lines, the length without a line end.
// Delay texts are copied as held. Empty when a mask or the length needs more characters than its
// field holds (a mask with bits above bit 7 from a file, then edited): such a file could not be
// read back.
std::optional<std::string> programFileBytes(const StepProgram& program);

// Reads the tokens of a program file as they arrive, so that a huge or endless input is never held
// in memory: reading can stop as soon as the length token is complete.
class ProgramFileParser {
 public:
  enum class State { Reading, Complete, Incorrect };

  // Takes the next bytes; returns Complete or Incorrect as soon as that is decided.
  State feed(std::string_view bytes);
  // The end of the input: a last token is closed, a file that stops early is incorrect.
  State finish();

  State state() const { return state_; }
  // Meaningful once the state is Complete.
  const ProgramFileContent& content() const { return content_; }

 private:
  void endToken();
  std::size_t fieldWidth() const;

  State state_ = State::Reading;
  ProgramFileContent content_;
  std::string token_;
  bool inToken_ = false;
  int blanks_ = 0;       // blanks since the last token or other white space
  int tokenBlanks_ = 0;  // those before the token now
  // 0 is the header, then outputs and delay of each slot in turn, then the length.
  std::size_t field_ = 0;
};

// The whole input at once: the content, or nothing when the file is incorrect.
std::optional<ProgramFileContent> parseProgramFile(std::string_view bytes);

// A successful load: every slot and the length replaced, values read from the texts,
// the editor back on step 1, no unsaved edits.
void applyLoadedProgram(StepProgram& program, const ProgramFileContent& content);

// What copies a file rather than edits it: the delay texts as the file wrote them, so the program
// is saved again to the very same bytes.
void takeDelaysAsWritten(StepProgram& program, const ProgramFileContent& content);

// A successful save: the editor back on step 1, no unsaved edits.
void markProgramSaved(StepProgram& program);

}  // namespace quintava
