#pragma once
// The dry run's clock: real time sped up (x1, x10, x60) for the player, a change of speed taking
// effect from that moment without a jump, and the elapsed and remaining time of the run as words.
#include <chrono>
#include <string>

namespace quintava {

class RunClock {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kSpeeds[] = {1, 10, 60};  // keys 1, 2, 3

  // Played time starts equal to `now`, at x1.
  void start(Clock::time_point now);
  void setSpeed(int factor, Clock::time_point now);
  int speed() const { return factor_; }
  // The played time at real time `now`: what the player is given.
  Clock::time_point at(Clock::time_point now) const;

 private:
  Clock::time_point real_{}, played_{};
  int factor_ = 1;
};

// "x10: 0:12 of 0:57, 0:45 left" for a run `elapsedMs` into it whose pass lasts `passMs`; a repeating
// run counts in the pass it is in and names it (", pass 2"), a one-time run that has ended says so.
// Tenths are shown where the speed of the settings is fast.
std::string runClockText(int speed, long elapsedMs, long passMs, bool repeats, bool tenths);

}  // namespace quintava
