#pragma once
// The program played without a controller and without waiting: what the outputs are at a time, or
// after some clock pulses in step mode, and every change in order. It is the dry run's player, run
// on a clock that jumps. Time counts from the start: power on, or the press of the start button.
#include <cstdint>
#include <vector>

#include "model/program_player.h"

namespace quintava {

struct PlayedMoment {
  long at = 0;       // milliseconds from the start (internal clock) or clock pulses (step mode)
  int step = -1;     // 0-based; -1 once a one-time run has ended
  std::uint8_t outputs = 0;
};

// The outputs `ms` milliseconds after the start (internal clock). A time on a step's end is the
// next step's start.
PlayedMoment momentAt(const PlayedProgram& program, long ms);
// The outputs after `pulses` clock pulses (step mode): none is step 1.
PlayedMoment momentAfterPulses(const PlayedProgram& program, long pulses);

struct PlayedChanges {
  std::vector<PlayedMoment> moments;  // the start, then each step's start, then the end or the restart
  bool repeats = false;               // the last moment is the restart at step 1, and so on for ever
};

// Every change of one pass, in order, in milliseconds (internal clock) or pulses (step mode).
PlayedChanges playedChanges(const PlayedProgram& program);

}  // namespace quintava
