/*
 * Turns a TransferResult into the lines shown to the user. transferText starts from the fixed
 * words of outcomeWords, then appends what the line state and the other programs on the port add
 * to an error; a success returns early with its table entry alone. openFailureLines and
 * openFailureSentence word the same failure as separate lines or as one sentence, and oneLine
 * flattens a list of lines.
 */
#include "device/transfer_text.h"

#include <sstream>

namespace quintava {

namespace {

constexpr std::size_t kLineWidth = 60;

// Greedy wrap: a word goes on the current line while the line, one blank and the word stay within
// kLineWidth. With 55 characters on the line, a word of 4 still fits (60) and one of 5 starts a
// new line. A word longer than the width is not split and gets a line of its own. Empty text gives
// no lines.
std::vector<std::string> wrap(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word;
  std::string line;
  while (words >> word) {
    if (!line.empty() && line.size() + 1 + word.size() > kLineWidth) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The protocol's own message for each outcome, as the controller's manual words it.
TransferText outcomeWords(Outcome outcome) {
  switch (outcome) {
    case Outcome::Stored: return {false, true, {"Download OK."}};
    case Outcome::ReadComplete: return {false, false, {"Read complete."}};
    case Outcome::CommunicationError: return {true, true, {"Communication error !", "Check the connect !"}};
    case Outcome::EepromError: return {true, true, {"EEPROM write error !", ""}};
    case Outcome::DownloadChecksumError: return {true, true, {"Checksum error !", ""}};
    case Outcome::ReadChecksumError: return {true, true, {"Checksum error !"}};
    case Outcome::OddSettingsReply: return {true, false, {"The controller gave an odd reply to the settings."}};
    case Outcome::NotSent: return {true, true, {"Communication error !", kNotSentLine}};
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return {true, true, {"Communication error !"}};
}

// An empty last line gives way to the new one, so the added words follow the message without a
// gap: "Checksum error !", "" becomes "Checksum error !" and the added line.
void addLine(TransferText& text, const std::string& line) {
  if (!text.lines.empty() && text.lines.back().empty()) text.lines.pop_back();
  text.lines.push_back(line);
}

}  // namespace

TransferText transferText(const TransferResult& result) {
  // A device that went away is a lost connection, whatever the protocol made of the bytes that
  // never came (a missing sum is no sum that differed).
  TransferText text = outcomeWords(result.line == LineState::WentAway && !result.succeeded()
                                       ? Outcome::CommunicationError
                                       : result.outcome);
  // Nothing is added to a success, even if the result names a line state or other programs.
  if (!text.error) return text;
  switch (result.line) {
    case LineState::WentAway:
      addLine(text, kWentAwayLine);
      if (result.partialProgram) addLine(text, kPartialProgramLine);
      break;
    // openFailure is dereferenced unchecked, so whoever sets OpenFailed must fill it too, as
    // resultOf does.
    case LineState::OpenFailed:
      // One box: the message first, then which device could not be opened, why, and what helps.
      for (const std::string& l : openFailureLines(*result.openFailure)) text.lines.push_back(l);
      break;
    case LineState::FellSilent:
      // Only the checksum messages need this: they would otherwise read as if a sum had come and
      // differed.
      if (result.outcome == Outcome::DownloadChecksumError || result.outcome == Outcome::ReadChecksumError)
        addLine(text, kFellSilentLine);
      break;
    case LineState::Open:
      break;
  }
  if (const std::string shared = sharedPortLine(result.others); !shared.empty()) addLine(text, shared);
  return text;
}

std::string sharedPortLine(const std::vector<std::string>& others) {
  if (others.empty()) return {};
  std::string line = "The port is also open in ";
  for (std::size_t i = 0; i < others.size(); ++i) line += (i == 0 ? "" : ", ") + others[i];
  return line + ".";
}

std::vector<std::string> openFailureLines(const OpenFailure& failure) {
  std::vector<std::string> lines{"Cannot open " + failure.device};
  if (!failure.reason.empty()) lines.push_back(failure.reason);
  for (std::string& line : wrap(failure.hint)) lines.push_back(std::move(line));
  return lines;
}

std::string openFailureSentence(const OpenFailure& failure) {
  // An empty reason takes its colon with it: "Cannot open DEVICE. hint".
  return "Cannot open " + failure.device + (failure.reason.empty() ? "" : ": " + failure.reason) + ". " + failure.hint;
}

std::string oneLine(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines)
    if (!line.empty()) joined += (joined.empty() ? "" : " ") + line;
  return joined;
}

}  // namespace quintava
