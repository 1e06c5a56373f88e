#pragma once
// When each byte of the simulator's replies reaches the host over a wire that carries one byte a byte
// time: a UART clocks a reply's bytes out one after another, and the host has a byte once its last
// bit is in. One schedule for all of them, so a late wake-up on a busy machine sends that byte late
// but moves none after it, and a reply begins once the wire is free of the one before.
#include <chrono>

namespace quintava::sim {

class WireSchedule {
 public:
  using Clock = std::chrono::steady_clock;

  explicit WireSchedule(std::chrono::nanoseconds byteTime) : byteTime_(byteTime) {}

  // A reply is ready at `now`: its first byte goes on the wire then, or once the wire is free.
  void beginReply(Clock::time_point now) {
    if (now > free_) free_ = now;
  }
  // When the next byte of the reply has wholly arrived.
  Clock::time_point nextByte() { return free_ += byteTime_; }

 private:
  std::chrono::nanoseconds byteTime_;
  Clock::time_point free_{};
};

}  // namespace quintava::sim
