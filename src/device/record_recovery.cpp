#include "device/record_recovery.h"

namespace quintava {

namespace {

// After the last filler byte the answer may still have the round's bytes on the wire before it.
constexpr std::chrono::milliseconds kRoundAnswerWait =
    kCommandAnswerWait + std::chrono::ceil<std::chrono::milliseconds>(kRecordSize * kWireByteTime);

// Takes the rest of an answer, so that it is not taken for the answer to the next round: a block's
// status follows its sum once the block is stored, and a read back may still be coming. Then what
// comes until the line falls quiet, within a bound.
void takeRestOfAnswer(ByteLine& line) {
  if (line.lineAnswerWithin(kCommandAnswerWait) == kNoReply) return;
  for (std::size_t i = 0; i < 2 * kReadStreamSize; ++i)
    if (line.lineAnswerWithin(kQuietLine) == kNoReply) return;
}

}  // namespace

Refill fillOpenRecords(ByteLine& line) {
  for (int round = 0; round < kFillerRounds; ++round) {
    for (std::size_t i = 0; i < kRecordSize; ++i)
      if (!line.lineSend(kFiller)) return Refill::NotSent;
    if (line.lineAnswerWithin(kRoundAnswerWait) == kNoReply) return Refill::Waiting;
    line.note("answered as after a record, filling again");
    takeRestOfAnswer(line);
  }
  return Refill::StillAnswers;
}

}  // namespace quintava
