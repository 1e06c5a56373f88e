/*
 * Steps through a stored program as a small state machine driven by the caller's clock. load
 * copies the EEPROM and either waits for the button or begins; after that a clock pulse from
 * press, or elapsed time in advance, goes through next, which takes the following step, wraps
 * round or finishes. load must come first, because the steps are read from the copy it makes.
 */
#include "sim/program_player.h"

#include <algorithm>

#include "model/device_settings.h"

namespace quintava::sim {

namespace {
bool startsByButton(std::uint8_t s) { return settingsOfByte(s).startSource == 1; }
bool oneTime(std::uint8_t s) { return settingsOfByte(s).periodicity == 1; }
bool fast(std::uint8_t s) { return settingsOfByte(s).speed == 1; }
bool clearAtEnd(std::uint8_t s) { return settingsOfByte(s).endState == 1; }
bool externalClock(std::uint8_t s) { return settingsOfByte(s).clockMode == 1; }
}  // namespace

void ProgramPlayer::load(const Eeprom& eeprom, Clock::time_point now) {
  eeprom_ = eeprom;
  // A stored length of 0 plays as one step, and one over kMaxSteps is cut, so step indexes stay
  // within the table.
  length_ = std::clamp<int>(eeprom.programLength, 1, kMaxSteps);
  step_ = -1;
  outputs_ = 0;
  if (startsByButton(eeprom.settingsByte))
    state_ = State::WaitingForButton;
  else
    begin(now);
}

void ProgramPlayer::begin(Clock::time_point now) {
  show(0);
  if (externalClock(eeprom_.settingsByte)) {
    state_ = State::Stepping;
  } else {
    state_ = State::Playing;
    stepEnds_ = now + holdOf(0);
  }
}

void ProgramPlayer::press(Clock::time_point now) {
  switch (state_) {
    case State::WaitingForButton:
      begin(now);
      break;
    case State::Stepping:
      next(now);
      break;
    case State::Finished:
      if (startsByButton(eeprom_.settingsByte)) begin(now);
      break;
    case State::Playing:
      break;
  }
}

// Each step is timed from the end of the one before, not from now, so late calls add no drift.
// With one-second steps, an end at 10 s and now at 12.5 s, it moves three steps and the next end
// is 13 s.
void ProgramPlayer::advance(Clock::time_point now) {
  while (state_ == State::Playing && now >= stepEnds_) next(stepEnds_);
}

std::optional<ProgramPlayer::Clock::time_point> ProgramPlayer::nextChange() const {
  if (state_ == State::Playing) return stepEnds_;
  return std::nullopt;
}

void ProgramPlayer::next(Clock::time_point when) {
  if (step_ + 1 < length_) {
    show(step_ + 1);
  } else if (!oneTime(eeprom_.settingsByte)) {
    show(0);
  } else {
    state_ = State::Finished;
    step_ = -1;
    if (clearAtEnd(eeprom_.settingsByte)) outputs_ = 0;
    return;
  }
  if (state_ == State::Playing) stepEnds_ = when + holdOf(step_);
}

void ProgramPlayer::show(int step) {
  step_ = step;
  // Mask and delay alternate: step index 3 has its mask at 6 and its delay at 7.
  outputs_ = eeprom_.steps[2 * static_cast<std::size_t>(step)];
}

ProgramPlayer::Clock::duration ProgramPlayer::holdOf(int step) const {
  // At least 1, because a zero hold would keep advance looping in a repeating program. A delay of
  // 25 gives 25 s, or 2.5 s when fast.
  const int delay = std::clamp<int>(eeprom_.steps[2 * static_cast<std::size_t>(step) + 1], 1, 99);
  const auto unit = fast(eeprom_.settingsByte) ? std::chrono::milliseconds(100)
                                               : std::chrono::milliseconds(1000);
  return delay * unit;
}

std::string ProgramPlayer::status() const {
  switch (state_) {
    case State::WaitingForButton:
      return "waiting for the start button (Enter)";
    case State::Playing:
      return "playing";
    case State::Stepping:
      return "step mode: Enter is the clock pulse";
    case State::Finished:
      return "finished";
  }
  return {};
}

}  // namespace quintava::sim
