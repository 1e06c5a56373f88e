/*
 * Steps through a program on the times its caller passes in. load either waits for the button or
 * calls begin, which shows step 0 and picks timed or pulsed play. After that advance moves timed
 * play and press moves pulsed play, both through next, which alone decides between the following
 * step, a restart and the end. stepEnds_ has meaning only while the state is Playing.
 */
#include "model/program_player.h"

#include <algorithm>

#include "model/held_step.h"
#include "model/running_time.h"

namespace quintava {

PlayedProgram playedProgramOf(const StepProgram& program, const DeviceSettings& settings) {
  PlayedProgram played;
  played.settings = settings;
  played.length = program.programLength;
  for (int i = 0; i < kMaxSteps; ++i) {
    played.outputs[i] = wireByte(program.stepOutputs[i]);
    played.delays[i] = wireByte(program.stepDelays[i]);
  }
  return played;
}

void ProgramPlayer::load(const PlayedProgram& program, Clock::time_point now) {
  program_ = program;
  // Clamped to at least 1 so that step 0 exists for begin to show.
  program_.length = kController.length().clamp(program.length);
  step_ = -1;
  outputs_ = 0;
  if (program_.settings.startSource == 1)
    state_ = State::WaitingForButton;
  else
    begin(now);
}

void ProgramPlayer::begin(Clock::time_point now) {
  show(0);
  if (program_.settings.clockMode == 1) {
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
      // Only a button-started program can be run again by a press; one started by power on stays
      // finished.
      if (program_.settings.startSource == 1) begin(now);
      break;
    case State::Playing:
      break;
  }
}

// Each step is timed from the end of the one before, not from `now`, so late calls add no drift.
// With 2 s steps and an end at 10 s, a call at 13 s changes at 10 and 12 and sets the next end to
// 14.
void ProgramPlayer::advance(Clock::time_point now) {
  while (state_ == State::Playing && now >= stepEnds_) next(stepEnds_);
}

std::optional<ProgramPlayer::Clock::time_point> ProgramPlayer::nextChange() const {
  if (state_ == State::Playing) return stepEnds_;
  return std::nullopt;
}

void ProgramPlayer::next(Clock::time_point when) {
  if (step_ + 1 < program_.length) {
    show(step_ + 1);
  } else if (program_.settings.periodicity != 1) {
    show(0);
  } else {
    state_ = State::Finished;
    // No step is current any more, yet outputs_ keeps the last step's lamps unless the end state
    // clears them.
    step_ = -1;
    if (program_.settings.endState == 1) outputs_ = 0;
    return;
  }
  if (state_ == State::Playing) stepEnds_ = when + holdOf(step_);
}

void ProgramPlayer::show(int step) {
  step_ = step;
  outputs_ = program_.outputs[static_cast<std::size_t>(step)];
}

ProgramPlayer::Clock::duration ProgramPlayer::holdOf(int step) const {
  // The raw byte was kept at loading, so the delay is brought into range here: 0 is held as 1.
  const std::uint8_t delay = delayInRange(program_.delays[static_cast<std::size_t>(step)]);
  return std::chrono::milliseconds(100) * heldDelayTenths(delay, program_.settings.speed == 1);
}

}  // namespace quintava
