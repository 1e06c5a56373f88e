#include "device/transactions.h"

#include <algorithm>
#include <array>
#include <optional>
#include <thread>

#include "device/protocol.h"
#include "device/record_recovery.h"
#include "model/number_text.h"

namespace quintava {

namespace {

// transferEnds runs on every way out once transferBegins has run.
class TransferScope {
 public:
  explicit TransferScope(TransferObserver& observer) : observer_(observer) {
    observer_.transferBegins();
  }
  ~TransferScope() { observer_.transferEnds(); }
  TransferScope(const TransferScope&) = delete;
  TransferScope& operator=(const TransferScope&) = delete;

 private:
  TransferObserver& observer_;
};

// The line as a transaction uses it: every byte counted for the observer's progress.
class CountedLine final : public ByteLine {
 public:
  CountedLine(ByteLine& line, TransferObserver& observer, std::size_t total) : line_(line), observer_(observer) {
    now_.total = total;
  }
  void inBlock(int block) { now_.block = block; }
  // The command was acknowledged: what is sent from now on is the exchange's records.
  void acknowledged() { inRecords_ = true; }
  bool lineReady() override { return line_.lineReady(); }
  bool lineSend(std::uint16_t value) override {
    const bool sent = line_.lineSend(value);
    if (sent && inRecords_) ++now_.recordBytes;
    moved();
    return sent;
  }
  std::size_t lineSendAll(const std::uint8_t* bytes, std::size_t count) override {
    const std::size_t taken = line_.lineSendAll(bytes, count);
    // Told byte by byte, as lineSend tells them, a byte not taken too.
    for (std::size_t i = 0; i < std::min(taken + 1, count); ++i) {
      if (i < taken && inRecords_) ++now_.recordBytes;
      moved();
    }
    return taken;
  }
  int lineReceive() override {
    const int got = line_.lineReceive();
    moved();
    return got;
  }
  int lineReceiveWithin(std::chrono::milliseconds wait) override {
    const int got = line_.lineReceiveWithin(wait);
    moved();
    return got;
  }
  int lineAnswerWithin(std::chrono::milliseconds wait) override {
    const int got = line_.lineAnswerWithin(wait);
    moved();
    return got;
  }
  void lineDrain() override { line_.lineDrain(); }
  void note(std::string_view text) override { line_.note(text); }
  // The line itself, for bytes that are no part of the exchange.
  ByteLine& uncounted() { return line_; }
  // The exchange starts again from its command.
  void restart() {
    now_.bytes = 0;
    observer_.progress(now_);
  }

 private:
  void moved() {
    ++now_.bytes;
    observer_.progress(now_);
  }
  ByteLine& line_;
  TransferObserver& observer_;
  TransferProgress now_;
  bool inRecords_ = false;
};

// Drains what is waiting, sends the command byte and awaits its acknowledgement: nothing when it
// came, else the outcome that ends the exchange.
// A controller that does not answer the command as a command may be inside a record that an exchange
// cut off: it is brought back to waiting for a command, and asked again, for what is left of one
// receive budget.
std::optional<Outcome> commandRefused(CountedLine& line, std::uint8_t command) {
  if (!line.lineReady()) return Outcome::CommunicationError;
  line.lineDrain();
  const auto asked = std::chrono::steady_clock::now();
  if (!line.lineSend(command)) return Outcome::NotSent;
  if (line.lineAnswerWithin(kCommandAnswerWait) != kAck) {
    line.note("command not answered as a command: filling what a cut exchange may have left open");
    ByteLine& raw = line.uncounted();
    if (fillOpenRecords(raw) == Refill::NotSent) return Outcome::NotSent;
    raw.lineDrain();
    line.restart();
    if (!line.lineSend(command)) return Outcome::NotSent;
    const auto left = kReceiveBudget - std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - asked);
    if (line.lineReceiveWithin(std::max(left, kCommandAnswerWait)) != kAck) return Outcome::CommunicationError;
  }
  line.acknowledged();
  return std::nullopt;
}

// Every byte in order, at once where the line can; false when one is not taken, after which none is
// offered.
bool sendRecord(ByteLine& line, const Record& record) {
  return line.lineSendAll(record.data(), record.size()) == record.size();
}

// Names the transaction in the trace, bounds it as a whole, counts its bytes, and records its outcome.
template <typename Run>
Outcome transaction(ByteLine& line, TransferObserver& observer, std::string_view name, std::size_t wireBytes,
                    int waitMilliseconds, Run&& run) {
  line.beginTransaction(name, transactionBudget(wireBytes, waitMilliseconds));
  CountedLine counted(line, observer, wireBytes);
  const Outcome outcome = run(counted);
  line.endTransaction(outcomeName(outcome), outcome == Outcome::Stored || outcome == Outcome::ReadComplete);
  return outcome;
}

}  // namespace

const char* outcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Stored: return "stored";
    case Outcome::ReadComplete: return "read complete";
    case Outcome::CommunicationError: return "communication error";
    case Outcome::EepromError: return "EEPROM error";
    case Outcome::DownloadChecksumError: return "block sum differs";
    case Outcome::ReadChecksumError: return "stream sum differs";
    case Outcome::OddSettingsReply: return "odd reply";
    case Outcome::NotSent: return "byte not taken";
  }
  return "?";
}

std::chrono::milliseconds transactionBudget(std::size_t wireBytes, int waitMilliseconds) {
  const auto wire = std::chrono::ceil<std::chrono::milliseconds>(kWireByteTime *
                                                                 static_cast<long long>(kMostFillerBytes + wireBytes));
  return wire + std::chrono::milliseconds(waitMilliseconds) + kReceiveBudget;
}

void sleepMilliseconds(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace {

Outcome runSettings(CountedLine& line, const DeviceSettings& settings, const WaitFunction& wait) {
  if (const auto refused = commandRefused(line, kCmdSettings)) return *refused;
  wait(kHeaderWaitMs);
  if (!sendRecord(line, settingsRecord(settings))) return Outcome::NotSent;
  switch (line.lineReceive()) {
    case kAck:
      return Outcome::Stored;
    case kEepromFail:
      return Outcome::EepromError;
    case kNoReply:
      return Outcome::CommunicationError;
    default:
      return Outcome::OddSettingsReply;
  }
}

Outcome runDownload(CountedLine& line, const DeviceSettings& settings, const StepProgram& program,
                    TransferObserver& observer, const WaitFunction& wait) {
  if (const auto refused = commandRefused(line, kCmdDownload)) return *refused;
  TransferScope scope(observer);

  if (!sendRecord(line, downloadHeader(settings, program.programLength))) return Outcome::NotSent;
  switch (line.lineReceive()) {
    case kEepromFail:
      return Outcome::EepromError;
    case kNoReply:
      return Outcome::CommunicationError;
    default:  // '7', and any other byte, goes on
      break;
  }
  wait(kHeaderWaitMs);

  for (int block = 0; block < kStepBlocks; ++block) {
    line.inBlock(block + 1);
    const Record record = stepBlock(program, block);
    if (!sendRecord(line, record)) return Outcome::NotSent;
    if (line.lineReceive() != byteSum(record.data(), record.size()))
      return Outcome::DownloadChecksumError;
    switch (line.lineReceive()) {
      case kAck:
        break;
      case kEepromFail:
        return Outcome::EepromError;
      default:
        return Outcome::CommunicationError;
    }
    wait(kBlockWaitMs);
  }
  return Outcome::Stored;
}

Outcome runRead(CountedLine& line, StepProgram& program, TransferObserver& observer) {
  if (const auto refused = commandRefused(line, kCmdRead)) return *refused;
  TransferScope scope(observer);

  std::array<std::uint8_t, kReadStreamSize - 1> stream{};
  for (std::uint8_t& byte : stream) {
    const int got = line.lineReceive();
    if (got == kNoReply) return Outcome::CommunicationError;
    byte = static_cast<std::uint8_t>(got);
  }
  // The sum covers the bytes as received, before the delays are brought into range.
  if (line.lineReceive() != byteSum(stream.data(), stream.size()))
    return Outcome::ReadChecksumError;

  for (int slot = 0; slot < kMaxSteps; ++slot) {
    const HeldStep held = heldStepOf(stream[2 * slot], stream[2 * slot + 1]);
    program.stepOutputs[slot] = held.mask;
    program.stepDelays[slot] = held.delay;
    program.delayText[slot] = formatDelay(program.stepDelays[slot]);
  }
  return Outcome::ReadComplete;
}

}  // namespace

Outcome sendSettings(ByteLine& line, const DeviceSettings& settings, const WaitFunction& wait) {
  TransferObserver quiet;
  return sendSettings(line, settings, quiet, wait);
}

Outcome sendSettings(ByteLine& line, const DeviceSettings& settings, TransferObserver& observer,
                     const WaitFunction& wait) {
  return transaction(line, observer, "settings", kSettingsWireBytes, kHeaderWaitMs,
                     [&](CountedLine& counted) { return runSettings(counted, settings, wait); });
}

Outcome downloadProgram(ByteLine& line, const DeviceSettings& settings, const StepProgram& program,
                        TransferObserver& observer, const WaitFunction& wait) {
  return transaction(line, observer, kDownloadTransaction, kDownloadWireBytes, kHeaderWaitMs + kStepBlocks * kBlockWaitMs,
                     [&](CountedLine& counted) { return runDownload(counted, settings, program, observer, wait); });
}

Outcome readProgram(ByteLine& line, StepProgram& program, TransferObserver& observer) {
  return transaction(line, observer, "read", kReadWireBytes, 0,
                     [&](CountedLine& counted) { return runRead(counted, program, observer); });
}

}  // namespace quintava
