/*
 * Plays a program under its settings and prints either one moment or all changes of a pass. Both
 * inputs are loaded first, because the clock mode in the settings decides which options are
 * allowed; then the timeline, a pulse count or a time is worked out and goes out as JSON or text.
 */
#include "cli/simulate_command.h"

#include "cli/exit_status.h"
#include "cli/output.h"
#include "cli/simulation.h"
#include "jobs/inputs.h"

namespace quintava::cli {

int simulateProgram(const Options& o) {
  const auto program = jobs::programFrom(o.programFile, false);
  if (!program) return fail(kBadFile, program.error.message);
  const auto settings = jobs::settingsFrom(o.settingsFile, false);
  if (!settings) return fail(kBadFile, settings.error.message);
  const PlayedProgram played = playedProgramOf(*program.value, *settings.value);
  const bool stepMode = settings.value->clockMode == 1;
  // Time moves a program on the internal clock, pulses one in step mode: the other is a mistake.
  if (stepMode && !o.simulateAt.empty())
    return fail(kUsage, "the settings say step mode (external clock): the steps move on clock pulses, not in time; "
                        "give --clock N or --timeline");
  if (!stepMode && !o.simulateClock.empty())
    return fail(kUsage, "--clock is for step mode, and the settings say internal clock: give --at SECONDS or --timeline");
  // This comes after the mode checks, so --timeline does not excuse an option of the wrong mode;
  // with an allowed --at or --clock beside it, the timeline wins and that value is not read.
  if (o.simulateTimeline) {
    const PlayedChanges changes = playedChanges(played);
    if (o.json) printJson(changesJson(changes, stepMode));
    else printBytes(changesText(changes, stepMode));
    return kOk;
  }
  PlayedMoment moment;
  if (stepMode) {
    const auto pulses = pulsesOfText(o.simulateClock);
    if (!pulses) return fail(kUsage, "--clock takes a number of clock pulses, 0 or more, not '" + o.simulateClock + "'");
    moment = momentAfterPulses(played, *pulses);
  } else {
    // An empty value is refused here as well, since the reader needs at least one digit.
    const auto ms = millisecondsOfText(o.simulateAt);
    if (!ms)
      return fail(kUsage, "--at takes the seconds from the start, such as 12 or 2.5 (at most three decimals), not '" +
                              o.simulateAt + "'");
    moment = momentAt(played, *ms);
  }
  if (o.json) printJson(momentJson(moment, stepMode));
  else printBytes(momentsText({moment}, stepMode));
  return kOk;
}

}  // namespace quintava::cli
