/*
 * Turns a job's outcome into the process's exit status and lays out the status table as text. The
 * table walks kStatusMeanings, so labels and wording come from the header, while exitStatusOf
 * picks its number in a switch of its own: a new status needs both.
 */
#include "cli/exit_status.h"

#include <sstream>

namespace quintava::cli {

int exitStatusOf(jobs::JobOutcome outcome, int signal) {
  using jobs::JobOutcome;
  switch (outcome) {
    case JobOutcome::Ok: return kOk;
    case JobOutcome::File: return kBadFile;
    case JobOutcome::Port: return kPortUnusable;
    case JobOutcome::WentAway:
    case JobOutcome::NoReply:
    case JobOutcome::OddReply:
    case JobOutcome::NotSent:
    case JobOutcome::Communication: return kCommunication;
    case JobOutcome::Eeprom: return kEeprom;
    case JobOutcome::Checksum: return kSum;
    case JobOutcome::Differs: return kDiffers;
    case JobOutcome::NotVerified: return kNotVerified;
    // Only these two outcomes use `signal`: with signal 2 the status is 128 + 2 = 130.
    case JobOutcome::Interrupted:
    case JobOutcome::Partial: return kSignalBase + signal;
  }
  return kUsage;
}

std::string statusLabel(Status status) {
  return status == kSignalBase ? std::to_string(static_cast<int>(kSignalBase)) + "+N"
                               : std::to_string(static_cast<int>(status));
}

std::string statusTable(std::size_t width) {
  constexpr std::size_t kIndent = 9;  // "  128+N  "
  std::string text = "Exit status:\n";
  for (const StatusMeaning& row : kStatusMeanings) {
    std::string line = "  " + statusLabel(row.status);
    line.resize(kIndent, ' ');
    std::istringstream words(row.meaning);
    std::string word;
    bool first = true;
    while (words >> word) {
      // The 1 is the space before the word. A line's first word is exempt, so one wider than the
      // column is printed overlong instead of after an empty line.
      if (!first && line.size() + 1 + word.size() > width) {
        text += line + "\n";
        line.assign(kIndent, ' ');
        first = true;
      }
      if (!first) line += ' ';
      line += word;
      first = false;
    }
    text += line + "\n";
  }
  return text + kSeveralPortsStatus + "\n";
}

}  // namespace quintava::cli
