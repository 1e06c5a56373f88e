#pragma once
// The line to the controller as the rest of the program sees it: the six line operations on the
// selected COM port, reopened when a transaction finds it closed.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "device/byte_line.h"
#include "device/line_cancel.h"
#include "device/line_trace.h"
#include "device/open_failure.h"

namespace quintava {

class PosixPort;  // termios stays inside the device layer

constexpr std::chrono::milliseconds kSendBudget{1000};
constexpr std::chrono::milliseconds kDrainBudget{100};
constexpr std::size_t kDrainMaxBytes = 4096;

class SerialLine final : public ByteLine {
 public:
  explicit SerialLine(LineTrace trace = LineTrace::fromEnvironment());
  ~SerialLine() override;

  // 0..3 for COM1..COM4; any other index leaves the selection as it was. Takes effect at the next
  // lineInit (or reopen).
  void setPortIndex(int portIndex);
  int portIndex() const { return portIndex_; }
  // Any device by its path instead of a COM port (a command line may name one). The kernel's
  // console is opened so only when `console` says it was meant.
  void useDevice(std::string path, bool console = false) {
    devicePath_ = std::move(path);
    consoleMeant_ = console;
  }
  // The device behind the selected port, from QUINTAVA_COMn or /dev/ttyS*, or the one named.
  std::string devicePath() const;
  bool isOpen() const { return port_ != nullptr; }

  // Opens the selected port afresh (releasing one that is open) and programs it.
  std::optional<OpenFailure> lineInit();
  // Drops DTR, restores the device's earlier settings and closes it.
  void lineRelease();
  // The device went away (unplugged, its other end closed) during the latest transaction.
  bool wentAway() const { return wentAway_; }
  // The name of the latest transaction (kept once it has ended), so its outcome can be worded.
  const std::string& latestTransaction() const { return latest_; }
  // The bytes the device took during the latest transaction.
  std::size_t bytesSent() const { return bytesSent_; }
  // A reply the latest transaction waited for did not come (a time-out, or its time ran out).
  bool replyMissing() const { return replyMissing_; }
  // Every wait ends at once once `cancel` is cancelled, and nothing more is sent or awaited.
  void setCancel(const LineCancel* cancel) { cancel_ = cancel; }
  // The longest a receive waits for one byte (kReceiveBudget unless set): a test of a silent
  // controller need not wait out the real one.
  void setReceiveBudget(std::chrono::milliseconds budget) { receiveBudget_ = budget; }
  std::chrono::milliseconds receiveBudget() const { return receiveBudget_; }
  // The failure of the latest open, if it failed.
  const std::optional<OpenFailure>& lastOpenFailure() const { return lastFailure_; }

  bool lineReady() override;
  bool lineSend(std::uint16_t value) override;
  std::size_t lineSendAll(const std::uint8_t* bytes, std::size_t count) override;  // in one write where it can
  int lineReceive() override;
  int lineReceiveWithin(std::chrono::milliseconds wait) override;
  int lineAnswerWithin(std::chrono::milliseconds wait) override;
  void lineDrain() override;
  void note(std::string_view text) override;
  void beginTransaction(std::string_view name, std::chrono::milliseconds budget) override;
  void endTransaction(std::string_view outcome, bool whole) override;

 private:
  void disconnected();
  // One byte within `wait`; `replyExpected`: none is a missing reply.
  int receive(std::chrono::milliseconds wait, bool replyExpected);
  // The budget of one byte, cut to what is left of the transaction; zero once it has run out.
  std::chrono::milliseconds budget(std::chrono::milliseconds perByte);

  LineTrace trace_;
  int portIndex_ = 0;
  std::string devicePath_;  // set: this device, whatever the port index
  bool consoleMeant_ = false;
  std::unique_ptr<PosixPort> port_;
  std::optional<OpenFailure> lastFailure_;
  std::string transaction_;
  std::string latest_;
  std::size_t bytesSent_ = 0;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  bool outOfTime_ = false;
  bool wentAway_ = false;
  bool replyMissing_ = false;
  // Whether the controller may still be sending when the next command is due.
  enum class Stragglers {
    SinceOpen,  // since the open: whatever an exchange cut off before it asked for
    None,       // a drain has seen the line quiet, or every exchange since ran to its end
    Likely,     // the latest exchange ended early on a reply or a stop: more replies may come later
  };
  Stragglers stragglers_ = Stragglers::SinceOpen;
  std::chrono::steady_clock::time_point openedAt_{};
  std::chrono::milliseconds receiveBudget_ = kReceiveBudget;
  const LineCancel* cancel_ = nullptr;
  int cancelFd() const { return cancel_ ? cancel_->fd() : -1; }
  bool cancelled() const { return cancel_ && cancel_->cancelled(); }
};

}  // namespace quintava
