#include "device/serial_line.h"

#include "device/port_map.h"
#include "device/port_users.h"
#include "device/posix_port.h"
#include "device/protocol.h"

#include <algorithm>

#include "model/deadline.h"

namespace quintava {

SerialLine::SerialLine(LineTrace trace) : trace_(std::move(trace)) {}

SerialLine::~SerialLine() { lineRelease(); }

void SerialLine::setPortIndex(int portIndex) {
  if (portIndex >= 0 && portIndex < kComPorts) portIndex_ = portIndex;
}

std::string SerialLine::devicePath() const {
  return devicePath_.empty() ? comDevicePath(portIndex_ + 1) : devicePath_;
}

std::optional<OpenFailure> SerialLine::lineInit() {
  lineRelease();
  const std::string path = devicePath();
  // The kernel's console as nobody's choice is never opened: it is where the machine's own log and
  // login are, and opening it would set it to 2400 baud. Named by path, it may be a typo for an
  // adapter (ttyS0 for ttyUSB0): opened only when the console was meant.
  const bool named = !devicePath_.empty();
  if (named ? !consoleMeant_ && isKernelConsole(path) : comIsDefaultConsole(portIndex_ + 1)) {
    lastFailure_ = makeOpenFailure(named ? OpenCause::NamedConsole : OpenCause::KernelConsole, path,
                                   "It is the kernel's console");
    trace_.event("not opened: " + path + " is the kernel's console");
    return lastFailure_;
  }
  PosixPort::OpenResult opened = PosixPort::open(path);
  if (auto* failure = std::get_if<OpenFailure>(&opened)) {
    trace_.event("open " + path + " failed: " + failure->reason);
    if (named) noteNamedDevice(*failure);
    else if (comPortMapped(portIndex_ + 1)) noteMappedDevice(*failure, portIndex_ + 1);
    lastFailure_ = *failure;
    return lastFailure_;
  }
  port_ = std::make_unique<PosixPort>(std::move(std::get<PosixPort>(opened)));
  lastFailure_.reset();
  stragglers_ = Stragglers::SinceOpen;
  openedAt_ = std::chrono::steady_clock::now();
  trace_.event("open " + path + " (COM" + std::to_string(portIndex_ + 1) + ") at 2400 8N1");
  if (trace_.enabled())
    for (const std::string& other : otherOpeners(path)) trace_.event("also open in " + other);
  return std::nullopt;
}

void SerialLine::lineRelease() {
  if (!port_) return;
  port_.reset();
  trace_.event("close " + devicePath());
}

bool SerialLine::lineReady() {
  // A line left open on a device that has since gone away is reopened, not used.
  if (port_ && port_->hungUp()) {
    disconnected();
    wentAway_ = false;  // gone before this transaction moved a byte: reopening says why
  }
  // Another program that opened the device meanwhile may have changed its settings (flow control,
  // canonical input): they are put back before every transaction.
  if (port_) {
    const std::string lost = port_->reapplySettings();
    if (!lost.empty()) {
      trace_.event("settings changed by another program (" + lost + "), opening again");
      lineRelease();
    }
  }
  return port_ != nullptr || !lineInit().has_value();
}

void SerialLine::beginTransaction(std::string_view name, std::chrono::milliseconds whole) {
  transaction_ = std::string(name);
  latest_ = transaction_;
  bytesSent_ = 0;
  deadline_ = std::chrono::steady_clock::now() + whole;
  outOfTime_ = false;
  wentAway_ = false;
  replyMissing_ = false;
  trace_.event(transaction_ + " begins, " + std::to_string(whole.count()) + " ms at most");
}

void SerialLine::endTransaction(std::string_view outcome, bool whole) {
  // A stopped exchange ends on whatever the protocol made of the replies it no longer waited for.
  trace_.event(transaction_ + ": " + (cancelled() ? std::string("stopped") : std::string(outcome)));
  // One that ended on a reply it did not wait for (a wrong sum, an odd status) or was stopped may
  // have more coming; one that ended on silence heard the line quiet for a whole receive budget.
  if (cancelled() || (!whole && !replyMissing_)) stragglers_ = Stragglers::Likely;
  transaction_.clear();
  deadline_.reset();
}

std::chrono::milliseconds SerialLine::budget(std::chrono::milliseconds perByte) {
  if (!deadline_) return perByte;
  const auto left = std::chrono::milliseconds(millisecondsUntil(*deadline_));
  if (left.count() == 0 && !outOfTime_) trace_.event(transaction_ + " has run out of time");
  outOfTime_ = left.count() == 0;
  return std::min(perByte, left);
}

bool SerialLine::lineSend(std::uint16_t value) {
  const std::uint8_t byte = wireByte(value);
  return lineSendAll(&byte, 1) == 1;
}

std::size_t SerialLine::lineSendAll(const std::uint8_t* bytes, std::size_t count) {
  if (!port_ || cancelled() || count == 0) return 0;
  const auto allowed = budget(kSendBudget);
  if (allowed.count() == 0) return 0;
  const PortSend sent = port_->send(bytes, count, allowed, cancelFd());
  for (std::size_t i = 0; i < sent.taken; ++i) trace_.sent(bytes[i]);
  bytesSent_ += sent.taken;
  switch (sent.status) {
    case PortIo::Ok:
      break;
    case PortIo::TimedOut:
      trace_.event("send time-out, byte dropped");
      break;
    case PortIo::Cancelled:
      trace_.event("send cancelled");
      break;
    case PortIo::Disconnected:
      disconnected();
      break;
  }
  return sent.taken;
}

int SerialLine::lineReceive() { return receive(receiveBudget_, true); }

int SerialLine::lineReceiveWithin(std::chrono::milliseconds wait) {
  return receive(std::min(wait, receiveBudget_), true);
}

int SerialLine::lineAnswerWithin(std::chrono::milliseconds wait) {
  return receive(std::min(wait, receiveBudget_), false);
}

void SerialLine::note(std::string_view text) { trace_.event(text); }

int SerialLine::receive(std::chrono::milliseconds wait, bool replyExpected) {
  if (!port_ || cancelled()) return kNoReply;
  const auto allowed = budget(wait);
  if (allowed.count() == 0) {
    replyMissing_ = replyMissing_ || replyExpected;
    return kNoReply;
  }
  const PortReceive got = port_->receive(allowed, cancelFd());
  switch (got.status) {
    case PortIo::Ok:
      trace_.received(got.byte);
      return got.byte;
    case PortIo::TimedOut:
      if (!replyExpected) {
        trace_.event("no answer within " + std::to_string(allowed.count()) + " ms");
        return kNoReply;
      }
      trace_.event("receive time-out, no reply");
      replyMissing_ = true;
      return kNoReply;
    case PortIo::Cancelled:
      trace_.event("receive cancelled");
      return kNoReply;
    case PortIo::Disconnected:
      disconnected();
      return kNoReply;
  }
  return kNoReply;
}

void SerialLine::lineDrain() {
  if (!port_) return;
  // A command waits for the line to fall quiet when the controller may still be sending what an
  // exchange cut off asked for (at most a whole read back), or the status of a block whose wrong sum
  // ended a download: none of it may be taken for replies. After the open, which flushed what came
  // before it, a port open longer than that with nothing waiting has been quiet already. Otherwise
  // a command only drops what is waiting.
  const bool quietAlready = std::chrono::steady_clock::now() - openedAt_ >= kQuietLine && !port_->inputWaiting();
  const bool awaitQuiet = stragglers_ == Stragglers::Likely || (stragglers_ == Stragglers::SinceOpen && !quietAlready);
  const PortDrain drained =
      awaitQuiet ? port_->drain(kDrainMaxBytes,
                                std::chrono::ceil<std::chrono::milliseconds>(kReadWireBytes * kWireByteTime) + kQuietLine,
                                kQuietLine)
                 : port_->drain(kDrainMaxBytes, kDrainBudget);
  stragglers_ = Stragglers::None;
  trace_.drained(drained.bytes);
  if (drained.status == PortIo::Disconnected) disconnected();
}

void SerialLine::disconnected() {
  if (deadline_) wentAway_ = true;
  trace_.event("disconnect " + devicePath());
  lineRelease();
}

}  // namespace quintava
