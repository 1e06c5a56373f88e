/*
 * Writes a program as program-file text and reads such text back in two stages. ProgramFileParser
 * takes the bytes in pieces of any size and keeps the tokens as text; applyLoadedProgram then
 * turns the finished content into numbers, so an incorrect file can be turned down before a
 * program is touched. takeDelaysAsWritten belongs after applyLoadedProgram, which sets the delay
 * texts too and would undo it.
 */
#include "files/program_file.h"

#include <cstdint>

#include "model/number_text.h"

namespace quintava {

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kHeaderField = 0;
// The header is field 0 and the 50 slots take two fields each, 1 to 100, so the length is field
// 101.
constexpr std::size_t kLengthField = 1 + 2 * kMaxSteps;

// What the file format counts as white space. CR is not among them: it is dropped before.
bool isFileSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f'; }

// Masks are written as signed 16-bit numbers: 255 gives "255", 0xFFFF gives "-1".
std::string signedText(std::uint16_t value) {
  return std::to_string(static_cast<std::int16_t>(value));
}

}  // namespace

std::optional<std::string> programFileBytes(const StepProgram& program) {
  std::string out;
  out.reserve(512);
  out.append(kProgramFileHeader).append(kLineEnd);
  for (int i = 0; i < kMaxSteps; ++i) {
    const std::string outputs = signedText(program.stepOutputs[i]);
    if (outputs.size() > kOutputsTextWidth || program.delayText[i].size() > kDelayTextWidth)
      return std::nullopt;
    out.append(outputs).append(" ").append(program.delayText[i]).append(kLineEnd);
  }
  const std::string length = std::to_string(program.programLength);
  if (length.size() > kLengthTextWidth) return std::nullopt;
  out.append(length);
  return out;
}

std::size_t ProgramFileParser::fieldWidth() const {
  if (field_ == kHeaderField) return kProgramFileHeader.size();
  if (field_ == kLengthField) return kLengthTextWidth;
  return (field_ % 2 == 1) ? kOutputsTextWidth : kDelayTextWidth;
}

void ProgramFileParser::endToken() {
  inToken_ = false;
  if (field_ == kHeaderField) {
    state_ = token_ == kProgramFileHeader ? State::Reading : State::Incorrect;
  } else if (field_ == kLengthField) {
    content_.lengthText = token_;
    state_ = State::Complete;
  } else {
    // Fields 1 and 2 belong to slot 0, fields 99 and 100 to slot 49; the odd one holds the
    // outputs.
    const std::size_t slot = (field_ - 1) / 2;
    (field_ % 2 == 1 ? content_.outputsText[slot] : content_.delayText[slot]) = token_;
    // One blank separates the fields, so "3  5" has a second that belongs to the delay and gives "
    // 5", while "3 5" gives "5".
    if (field_ % 2 == 0) content_.delayAsWritten[slot] = (token_.size() == 1 && tokenBlanks_ >= 2 ? " " : "") + token_;
  }
  ++field_;
  token_.clear();
}

ProgramFileParser::State ProgramFileParser::feed(std::string_view bytes) {
  for (const char c : bytes) {
    // Once the length token is closed, whatever follows it is ignored.
    if (state_ != State::Reading) break;
    if (c == kCtrlZ) return finish();
    // Dropped without ending a token or the run of blanks.
    if (c == '\r') continue;
    if (isFileSpace(c)) {
      if (inToken_) endToken();
      // A tab or line end starts the count again, so only blanks directly before a token count.
      blanks_ = c == ' ' ? blanks_ + 1 : 0;
      continue;
    }
    if (!inToken_) {
      tokenBlanks_ = blanks_;
      blanks_ = 0;
    }
    inToken_ = true;
    // A token longer than its field would not fit the text that holds it.
    if (token_.size() == fieldWidth()) {
      state_ = State::Incorrect;
      break;
    }
    token_.push_back(c);
  }
  return state_;
}

ProgramFileParser::State ProgramFileParser::finish() {
  // The writer puts no line end after the length, so this is what closes that token.
  if (state_ == State::Reading && inToken_) endToken();
  // Out of tokens before the length: the file is not whole.
  if (state_ == State::Reading) state_ = State::Incorrect;
  return state_;
}

std::optional<ProgramFileContent> parseProgramFile(std::string_view bytes) {
  ProgramFileParser parser;
  // The result can be passed over: finish() leaves a state already decided as it is.
  parser.feed(bytes);
  if (parser.finish() != ProgramFileParser::State::Complete) return std::nullopt;
  return parser.content();
}

void applyLoadedProgram(StepProgram& program, const ProgramFileContent& content) {
  for (int i = 0; i < kMaxSteps; ++i) {
    // The bare token, without the blank that delayAsWritten keeps.
    program.delayText[i] = content.delayText[i];
    program.stepOutputs[i] = static_cast<std::uint16_t>(readNumber(content.outputsText[i]));
    program.stepDelays[i] = readNumber(content.delayText[i]);
  }
  program.programLength = readNumber(content.lengthText);
  program.currentStep = 0;
  program.programModified = false;
}

void takeDelaysAsWritten(StepProgram& program, const ProgramFileContent& content) {
  program.delayText = content.delayAsWritten;
}

void markProgramSaved(StepProgram& program) {
  program.currentStep = 0;
  program.programModified = false;
}

}  // namespace quintava
