#include "device/transfer_result.h"

#include "device/port_users.h"
#include "device/serial_line.h"

namespace quintava {

TransferResult resultOf(Outcome outcome, const SerialLine& line) {
  TransferResult result;
  result.outcome = outcome;
  if (result.succeeded()) return result;
  if (line.wentAway()) {
    // The line knows it was a disconnect, whatever the protocol made of the missing bytes.
    result.line = LineState::WentAway;
    // Past its command byte, a download has put bytes of its records into the controller.
    constexpr std::size_t kCommandBytes = 1;
    result.partialProgram = line.latestTransaction() == kDownloadTransaction && line.bytesSent() > kCommandBytes;
  } else if (!line.isOpen() && line.lastOpenFailure()) {
    result.line = LineState::OpenFailed;
    result.openFailure = line.lastOpenFailure();
  } else if (line.replyMissing()) {
    result.line = LineState::FellSilent;
  }
  // A failed exchange on a port that other programs also have open says which.
  if (line.isOpen()) result.others = otherOpeners(line.devicePath());
  return result;
}

}  // namespace quintava
