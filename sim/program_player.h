#pragma once
// Plays the program in the simulated controller's EEPROM the way the controller would, for the
// live view. Time comes from the caller, so it is tested without waiting.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/eeprom.h"

namespace quintava::sim {

// How the simulator reads the settings byte (written in --help as well):
//   clock mode  internal: each step is held for its delay; external (step mode): each press of
//               Enter is a clock pulse that moves on one step, delays are not used
//   start       power on: plays at once (at start and after each download); button: waits for Enter
//   periodicity repeat: after the last step it starts again at step 1; one time: it stops
//   speed       normal: delays in seconds; fast: delays in tenths of a second
//   end state   after a one-time run, last state keeps the last step's outputs, clear turns all off
class ProgramPlayer {
 public:
  using Clock = std::chrono::steady_clock;

  void load(const Eeprom& eeprom, Clock::time_point now);
  // The start button, or a clock pulse in step mode.
  void press(Clock::time_point now);
  // Moves on through every step whose time is up.
  void advance(Clock::time_point now);
  // When the outputs change next without a press; nothing when only a press moves it.
  std::optional<Clock::time_point> nextChange() const;

  std::uint8_t outputs() const { return outputs_; }
  int step() const { return step_; }  // 0-based; -1 before the start and after the end
  int length() const { return length_; }
  std::string status() const;

 private:
  enum class State { WaitingForButton, Playing, Stepping, Finished };
  void begin(Clock::time_point now);
  void show(int step);
  void next(Clock::time_point now);
  Clock::duration holdOf(int step) const;

  Eeprom eeprom_{};
  State state_ = State::Finished;
  int length_ = 1;
  int step_ = -1;
  std::uint8_t outputs_ = 0;
  Clock::time_point stepEnds_{};
};

}  // namespace quintava::sim
