// libFuzzer target for the host's side of the controller protocol: whatever the controller answers,
// the three transactions end, send no more than their records (and the filler that brings back a
// controller left inside one), pair the WAIT-box hooks, and touch the step program only after a
// complete read with a matching sum.
// Input: byte 0 picks the transaction and the settings, byte 1 how many stale bytes wait before the
// command, the rest is what the controller sends; after its end the line stays silent.
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "device/byte_line.h"
#include "device/protocol.h"
#include "device/record_recovery.h"
#include "device/transactions.h"
#include "model/number_text.h"
#include "support/memory_line.h"

using namespace quintava;
using quintava::test::MemoryLine;

namespace {

// Sent before the exchange proper: a command, or a command, filler and the command again.
constexpr std::size_t kMostBeforeRecords = 2 + kMostFillerBytes;

bool isCommand(std::uint8_t byte) { return byte == kCmdSettings || byte == kCmdDownload || byte == kCmdRead; }

// The hooks come right after the acknowledgement of a command, and in pairs.
struct Hooks : TransferObserver {
  explicit Hooks(const MemoryLine& line) : line_(line) {}
  void transferBegins() override {
    check(begins == ends);
    check(line_.last == kAck && isCommand(line_.sent.back()) && line_.sent.size() <= kMostBeforeRecords);
    sentBefore = line_.sent.size();
    ++begins;
  }
  void transferEnds() override {
    ++ends;
    check(ends == begins);
  }
  int begins = 0;
  int ends = 0;
  std::size_t sentBefore = 0;  // bytes sent up to the acknowledged command

 private:
  const MemoryLine& line_;
};

StepProgram sample() {
  StepProgram p;
  for (int i = 0; i < kMaxSteps; ++i) {
    p.stepOutputs[i] = static_cast<std::uint16_t>(i * 37);
    p.stepDelays[i] = static_cast<std::int16_t>(i - 3);
    p.delayText[i] = "zz";
  }
  p.programLength = 60;
  p.currentStep = 49;
  p.programModified = true;
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t pick = data[0];
  DeviceSettings settings;
  settings.clockMode = (pick >> 2) & 1;
  settings.startSource = (pick >> 3) & 1;
  settings.endState = (pick >> 4) & 1;
  const bool opens = (pick & 0x80) == 0;
  MemoryLine line(data + 2, size - 2);
  line.drainAtMost(data[1] % 4);  // what waited before the command is thrown away
  line.opens = opens;
  Hooks hooks(line);
  int waited = 0;
  const WaitFunction wait = [&](int ms) {
    check(ms == 100 || ms == 20);
    waited += ms;
  };

  StepProgram program = sample();
  const StepProgram before = program;
  Outcome outcome{};
  switch (pick & 3) {
    case 0:
    case 3:
      outcome = sendSettings(line, settings, wait);
      check(line.sent.size() <= kMostBeforeRecords + kRecordSize);
      check(hooks.begins == 0);
      check(outcome != Outcome::DownloadChecksumError && outcome != Outcome::ReadChecksumError &&
            outcome != Outcome::ReadComplete);
      break;
    case 1:
      outcome = downloadProgram(line, settings, program, hooks, wait);
      check(line.sent.size() <= kMostBeforeRecords + kRecordSize * (1 + kStepBlocks));
      check(outcome != Outcome::ReadChecksumError && outcome != Outcome::ReadComplete &&
            outcome != Outcome::OddSettingsReply);
      if (outcome == Outcome::Stored)
        check(line.sent.size() - hooks.sentBefore == 120 && waited == 100 + 5 * 20);
      break;
    case 2:
      outcome = readProgram(line, program, hooks);
      check(line.sent.size() <= kMostBeforeRecords);
      check(outcome != Outcome::DownloadChecksumError && outcome != Outcome::EepromError &&
            outcome != Outcome::OddSettingsReply && outcome != Outcome::Stored);
      break;
  }
  check(hooks.begins == hooks.ends);
  if (!opens) check(outcome == Outcome::CommunicationError && line.sent.size() == 0);

  // Only a complete read changes the steps, and then into range; nothing else moves.
  if (outcome == Outcome::ReadComplete) {
    for (int i = 0; i < kMaxSteps; ++i) {
      check(program.stepOutputs[i] <= 0xFF);
      check(program.stepDelays[i] >= 1 && program.stepDelays[i] <= 99);
      check(program.delayText[i] == formatDelay(program.stepDelays[i]));
    }
  } else {
    check(program.stepOutputs == before.stepOutputs && program.stepDelays == before.stepDelays &&
          program.delayText == before.delayText);
  }
  check(program.programLength == before.programLength && program.currentStep == before.currentStep &&
        program.programModified == before.programModified);

  return 0;
}
