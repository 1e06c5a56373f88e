/*
 * Maps the outcome of a transaction to the box kind and the fixed lines of text to show for it.
 */
#include "device/outcome_message.h"

namespace quintava {

OutcomeMessage outcomeMessage(Outcome outcome) {
  switch (outcome) {
    case Outcome::Success:
      return {MessageBoxKind::Confirm, {"Download OK."}};
    case Outcome::CommunicationError:
      return {MessageBoxKind::Error, {"Communication error !", "Check the connect !"}};
    case Outcome::EepromError:
      return {MessageBoxKind::Error, {"EEPROM write error !", ""}};
    case Outcome::DownloadChecksumError:
      return {MessageBoxKind::Error, {"Checksum error !", ""}};
    case Outcome::ReadChecksumError:
      return {MessageBoxKind::Error, {"Checksum error !"}};
    // Both leave the switch for the default OutcomeMessage, kind None with no lines, so a caller
    // can tell that no box is due.
    case Outcome::ReadComplete:  // the step editor opens instead
    case Outcome::NoMessage:
      break;
  }
  return {};
}

}  // namespace quintava
