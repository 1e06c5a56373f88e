/*
 * Turns results of the device layer into lines of text for a message box. outcomeText looks up
 * fixed wording by outcome, while openFailureLines builds its lines from an OpenFailure and passes
 * only the hint through wrap, so the device and reason lines keep whatever length they have.
 */
#include "app/outcome_text.h"

#include <sstream>

namespace quintava {

namespace {

constexpr std::size_t kLineWidth = 60;

std::vector<std::string> wrap(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word;
  std::string line;
  while (words >> word) {
    // The 1 is the joining space: a 55-character line still takes a 4-letter word (55 + 1 + 4 =
    // 60), but a 5-letter word starts a new line. A word longer than 60 is not split and gets a
    // line to itself.
    if (!line.empty() && line.size() + 1 + word.size() > kLineWidth) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::optional<OutcomeText> outcomeText(Outcome outcome) {
  switch (outcome) {
    case Outcome::Success:
      return OutcomeText{MessageKind::Confirm, {"Download OK."}};
    case Outcome::CommunicationError:
      return OutcomeText{MessageKind::Error, {"Communication error !", "Check the connect !"}};
    case Outcome::EepromError:
      return OutcomeText{MessageKind::Error, {"EEPROM write error !", ""}};
    case Outcome::DownloadChecksumError:
      return OutcomeText{MessageKind::Error, {"Checksum error !", ""}};
    case Outcome::ReadChecksumError:
      return OutcomeText{MessageKind::Error, {"Checksum error !"}};
    case Outcome::ReadComplete:  // the step editor opens instead
    case Outcome::NoMessage:
      break;
  }
  return std::nullopt;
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

}  // namespace quintava
