#pragma once
// The serial device itself: opened exclusively, set to 2400 8N1 raw, moved byte by byte with
// deadlines on the monotonic clock.
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "device/open_failure.h"
#include "files/unique_fd.h"

namespace quintava {

enum class PortIo { Ok, TimedOut, Disconnected, Cancelled };

struct PortSend {
  PortIo status = PortIo::Ok;
  std::size_t taken = 0;
};

struct PortReceive {
  PortIo status = PortIo::TimedOut;
  std::uint8_t byte = 0;
};

struct PortDrain {
  PortIo status = PortIo::Ok;
  std::vector<std::uint8_t> bytes;  // what was thrown away
};

class PosixPort {
 public:
  using OpenResult = std::variant<PosixPort, OpenFailure>;

  // O_NOCTTY and O_NONBLOCK, flock, the raw set checked after applying, stale input flushed,
  // DTR on and RTS off where the device has modem lines.
  static OpenResult open(const std::string& path);

  PosixPort(PosixPort&&) noexcept = default;
  PosixPort& operator=(PosixPort&& other) noexcept;
  PosixPort(const PosixPort&) = delete;
  PosixPort& operator=(const PosixPort&) = delete;
  // Drops DTR, puts back the settings it found, and closes (which frees the lock).
  ~PosixPort();

  // Writes `bytes` in order, as many at once as the output queue takes; `budget` bounds each wait for
  // room in the queue. `cancelFd`, when not -1, ends a wait at once when it becomes readable
  // (Cancelled). `taken` says how many went out before any status but Ok.
  PortSend send(const std::uint8_t* bytes, std::size_t count, std::chrono::milliseconds budget, int cancelFd = -1);
  PortReceive receive(std::chrono::milliseconds budget, int cancelFd = -1);
  // Throws away what is waiting; with `quiet` above zero, also what keeps coming until nothing has
  // come for that long, within `budget` either way.
  PortDrain drain(std::size_t maxBytes, std::chrono::milliseconds budget,
                  std::chrono::milliseconds quiet = std::chrono::milliseconds::zero());
  // Received bytes wait to be read.
  bool inputWaiting() const;
  // The other end is gone (hang-up or error reported without waiting).
  bool hungUp() const;
  // Puts 2400 8N1 raw back, which another program that opened the device may have changed, and
  // checks it: empty when the line is as it must be, otherwise what it would not keep.
  std::string reapplySettings();
  // For a caller that waits on the device in its own poll loop (the simulator on a real port).
  int nativeHandle() const { return fd_.get(); }

 private:
  PosixPort(UniqueFd fd, const termios& original);
  void release();

  UniqueFd fd_;
  termios original_{};
};

}  // namespace quintava
