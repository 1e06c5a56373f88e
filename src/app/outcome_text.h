#pragma once
// What the user is shown for the outcome of a transaction, and for a port that cannot be opened.
#include <optional>
#include <string>
#include <vector>

#include "device/open_failure.h"
#include "device/transactions.h"
#include "ui/message_box.h"

namespace quintava {

struct OutcomeText {
  MessageKind kind = MessageKind::Error;
  // Each line is shown centred; an empty last line is the text's closing line feed.
  std::vector<std::string> lines;
};

// Nothing for the outcomes that show no box (a complete read opens the editor instead).
std::optional<OutcomeText> outcomeText(Outcome outcome);

// The line added when the device went away during the exchange.
constexpr const char* kWentAwayLine = "The device went away (unplugged?).";

// A line naming the other programs that have the port open, for the box of a failed exchange; empty
// when there are none.
std::string sharedPortLine(const std::vector<std::string>& others);

// The box for a port that cannot be opened: the device, the reason, then the hint wrapped to fit.
std::vector<std::string> openFailureLines(const OpenFailure& failure);

}  // namespace quintava
