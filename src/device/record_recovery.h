#pragma once
// A controller left inside a record (an exchange stopped or cut off in the middle of one) takes the
// next command byte for record data and waits for the rest. Filler gives it the rest, and every
// record it then expects, until it waits for a command again.
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "device/byte_line.h"
#include "device/protocol.h"

namespace quintava {

// A controller answers a command at once: one that has not within this time may be inside a record.
constexpr std::chrono::milliseconds kCommandAnswerWait{250};
// No command byte: a controller waiting for a command ignores it. Zeros are also what the settings
// record and the header hold after their first bytes.
constexpr std::uint8_t kFiller = 0x00;
// The most a cut exchange leaves open: the download's header and its five blocks; one more round
// then shows the controller waiting for a command.
constexpr int kFillerRounds = 2 + kStepBlocks;
constexpr std::size_t kMostFillerBytes = kFillerRounds * kRecordSize;

enum class Refill {
  Waiting,      // a round of a record's length brought no answer: the controller waits for a command
  StillAnswers, // every round was answered (a controller that keeps sending)
  NotSent,      // the line refused a byte
};

// Sends a record's length of filler, takes what the controller answers as after a record, and
// again, until a round brings no answer.
Refill fillOpenRecords(ByteLine& line);

}  // namespace quintava
