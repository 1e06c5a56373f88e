#pragma once
// The words for what came of an exchange and for a port that cannot be opened: one table for both
// front ends. The program shows the lines in a box, the command line joins them on one line.
#include <string>
#include <vector>

#include "device/open_failure.h"
#include "device/transfer_result.h"

namespace quintava {

struct TransferText {
  bool error = true;
  // The program shows a box; a complete read (the editor opens instead) and an odd reply to the
  // settings show none.
  bool boxed = true;
  // Each line is shown centred; an empty last line is the text's closing line feed.
  std::vector<std::string> lines;
};

TransferText transferText(const TransferResult& result);

// The line added when the device went away during the exchange.
constexpr const char* kWentAwayLine = "The device went away (unplugged?).";
// The second line when the port stopped taking the bytes of an exchange.
constexpr const char* kNotSentLine = "The port took no more bytes to send.";
// The line added when a download was cut off: what the controller now holds is unknown.
constexpr const char* kPartialProgramLine = "The controller may hold a partial program: write it again.";
// The line added when a sum never came.
constexpr const char* kFellSilentLine = "No sum came: the controller stopped answering.";

// A line naming the other programs that have the port open; empty when there are none.
std::string sharedPortLine(const std::vector<std::string>& others);

// The box for a port that cannot be opened: the device, the reason, then the hint wrapped to fit.
std::vector<std::string> openFailureLines(const OpenFailure& failure);

// The same in one sentence, for a command line: "Cannot open DEVICE: reason. hint".
std::string openFailureSentence(const OpenFailure& failure);

// The lines as one, for a command line: blank lines dropped, the rest joined by blanks.
std::string oneLine(const std::vector<std::string>& lines);

}  // namespace quintava
