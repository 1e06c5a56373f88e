#pragma once
// What came of one exchange with the controller, as both front ends need it: the protocol's outcome,
// and what the line knows besides (it could not be opened, the device went away, the controller
// stopped answering), with the other programs that have the port open when the exchange failed.
#include <optional>
#include <string>
#include <vector>

#include "device/open_failure.h"
#include "device/transactions.h"

namespace quintava {

class SerialLine;

enum class LineState {
  Open,        // the line was there throughout
  OpenFailed,  // the port could not be opened: openFailure says why
  WentAway,    // the device went away during the exchange (unplugged)
  FellSilent,  // a reply the protocol waited for never came
};

struct TransferResult {
  Outcome outcome = Outcome::CommunicationError;
  LineState line = LineState::Open;
  std::optional<OpenFailure> openFailure;
  std::vector<std::string> others;  // other programs on the host's end of the port
  // A download the device went away from once bytes of its records went out: the controller may
  // hold part of the program.
  bool partialProgram = false;

  bool succeeded() const { return outcome == Outcome::Stored || outcome == Outcome::ReadComplete; }
};

// The result of the exchange that just ran on `line` with `outcome`.
TransferResult resultOf(Outcome outcome, const SerialLine& line);

}  // namespace quintava
