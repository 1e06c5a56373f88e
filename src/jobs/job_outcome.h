#pragma once
// What came of a job, as one value of no front end: each front end gives it its own status, and
// scripts read its word.
#include "device/transfer_result.h"

namespace quintava::jobs {

enum class JobOutcome {
  Ok,
  Port,           // the port cannot be opened
  WentAway,       // the device went away mid-exchange
  NoReply,        // the controller fell silent
  OddReply,       // the settings got a reply that is not theirs
  NotSent,        // the port took no more bytes
  Communication,  // no reply or a wrong one
  Eeprom,         // the controller reports an EEPROM failure
  Checksum,       // a block or stream sum differs
  Differs,        // the controller holds something else than asked
  NotVerified,    // the program is stored, but reading it back failed
  File,           // the file read into cannot be written
  Interrupted,    // stopped before the controller was changed
  Partial,        // stopped with part of a program or the settings sent
};

// "ok", "port", "went-away", "no-reply", ...: the word for scripts.
const char* outcomeWord(JobOutcome outcome);

// A failed exchange: what the line knows comes before what the protocol saw.
JobOutcome outcomeOf(const TransferResult& result);

}  // namespace quintava::jobs
