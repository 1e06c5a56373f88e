#include "model/program_simulation.h"

#include <chrono>
#include <map>
#include <utility>

namespace quintava {

namespace {

using Clock = ProgramPlayer::Clock;
const Clock::time_point kStart{};

// The player at the start: a start on the button is that press.
ProgramPlayer started(const PlayedProgram& program) {
  ProgramPlayer player;
  player.load(program, kStart);
  if (player.state() == ProgramPlayer::State::WaitingForButton) player.press(kStart);
  return player;
}

PlayedMoment momentOf(const ProgramPlayer& player, long at) { return {at, player.step(), player.outputs()}; }

bool stepMode(const PlayedProgram& program) { return program.settings.clockMode == 1; }

long msSinceStart(Clock::time_point t) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(t - kStart).count());
}

}  // namespace

PlayedChanges playedChanges(const PlayedProgram& program) {
  PlayedChanges changes;
  ProgramPlayer player = started(program);
  changes.moments.push_back(momentOf(player, 0));
  // One pass has a change for each step and one for its end: a player that goes on is a fault.
  for (long i = 1; i <= kMaxSteps + 1; ++i) {
    long at = i;
    if (stepMode(program)) {
      player.press(kStart);
    } else {
      const auto next = player.nextChange();
      if (!next) break;
      player.advance(*next);
      at = msSinceStart(*next);
    }
    changes.moments.push_back(momentOf(player, at));
    if (player.state() == ProgramPlayer::State::Finished) break;
    if (player.step() == 0) {
      changes.repeats = true;
      break;
    }
  }
  return changes;
}

PlayedMoment momentAt(const PlayedProgram& program, long ms) {
  ProgramPlayer player = started(program);
  if (stepMode(program)) return momentOf(player, ms);  // only pulses move it on
  // A repeating program is where it is in its pass.
  const PlayedChanges pass = playedChanges(program);
  const long inPass = pass.repeats ? ms % pass.moments.back().at : ms;
  player.advance(kStart + std::chrono::milliseconds(inPass));
  return momentOf(player, ms);
}

PlayedMoment momentAfterPulses(const PlayedProgram& program, long pulses) {
  ProgramPlayer player = started(program);
  // What a pulse does depends only on where the player stands: once a place comes round again, the
  // pulses left go round that cycle.
  std::map<std::pair<ProgramPlayer::State, int>, long> seen;
  for (long i = 0; i < pulses; ++i) {
    const auto place = std::make_pair(player.state(), player.step());
    const auto found = seen.find(place);
    if (found != seen.end()) {
      const long left = (pulses - i) % (i - found->second);
      for (long k = 0; k < left; ++k) player.press(kStart);
      return momentOf(player, pulses);
    }
    seen.emplace(place, i);
    player.press(kStart);
  }
  return momentOf(player, pulses);
}

}  // namespace quintava
