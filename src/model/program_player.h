#pragma once
// Plays a step program the way the controller does with its run settings: the simulated
// controller's lamps and the overview's dry run are this one player. Time comes from the caller,
// so it is tested without waiting.
//
//   clock mode  internal: each step is held for its delay; external (step mode): each press is a
//               clock pulse that moves on one step, delays are not used
//   start       power on: plays at once; button: waits for a press
//   periodicity repeat: after the last step it starts again at step 1; one time: it stops
//   speed       normal: delays in seconds; fast: delays in tenths of a second
//   end state   after a one-time run, last state keeps the last step's outputs, clear turns all off
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "model/device_settings.h"
#include "model/step_program.h"

namespace quintava {

// What the controller plays: the settings, the length and each step's outputs and delay byte.
struct PlayedProgram {
  DeviceSettings settings;
  int length = 1;
  std::array<std::uint8_t, kMaxSteps> outputs{};
  std::array<std::uint8_t, kMaxSteps> delays{};
};

// The program as a download would leave it in the controller.
PlayedProgram playedProgramOf(const StepProgram& program, const DeviceSettings& settings);

class ProgramPlayer {
 public:
  using Clock = std::chrono::steady_clock;
  enum class State { WaitingForButton, Playing, Stepping, Finished };

  void load(const PlayedProgram& program, Clock::time_point now);
  // The start button, or a clock pulse in step mode.
  void press(Clock::time_point now);
  // Moves on through every step whose time is up.
  void advance(Clock::time_point now);
  // When the outputs change next without a press; nothing when only a press moves it.
  std::optional<Clock::time_point> nextChange() const;

  std::uint8_t outputs() const { return outputs_; }
  int step() const { return step_; }  // 0-based; -1 before the start and after the end
  int length() const { return program_.length; }
  State state() const { return state_; }

 private:
  void begin(Clock::time_point now);
  void show(int step);
  void next(Clock::time_point now);
  Clock::duration holdOf(int step) const;

  PlayedProgram program_{};
  State state_ = State::Finished;
  int step_ = -1;
  std::uint8_t outputs_ = 0;
  Clock::time_point stepEnds_{};
};

}  // namespace quintava
