/*
 * Turns the command line into a SimOptions and holds the help text. parseOptions has CLI11 write
 * values straight into the options and their Faults, except the block and step numbers, which pass
 * through local variables because they must be shifted to count from 0. --help and --version are
 * only recorded here; the caller prints the texts. When it returns false, error holds the message
 * and the options should not be used.
 */
#include "sim/sim_options.h"

#include <CLI/CLI.hpp>

#include "device/protocol.h"
#include "model/step_program.h"

namespace quintava::sim {

// Nothing here is generated from the option table, so a change in parseOptions needs one here too;
// the limits 5 and 50 are written out, while the parser takes kStepBlocks and kMaxSteps. The 102
// bytes are 2 plus 50 steps of 2 bytes, and 4.17 ms is 10 bits at 2400 baud.
std::string usageText() {
  return R"(Usage: quintava-sim [OPTION]...
A simulated eight-output step controller that answers the controller protocol at 2400 baud.

It serves a new pseudo-terminal and prints its path on the first line of output, or serves a
serial device given with --device. Point quintava at it with QUINTAVA_COM1=PATH.

  --link PATH          make PATH a symlink to the pseudo-terminal (removed at exit)
  --device PATH        serve this serial device (for example a null-modem cable) instead
  --eeprom FILE        keep the EEPROM in FILE: 102 bytes, the settings byte, the program length,
                       then mask and delay of steps 1 to 50; a missing file is a blank controller
                       (every mask 0, every delay 1, length 1)
  --no-pace            answer at once instead of at 2400 baud (about 4.17 ms a byte)
  --quiet              print only the path: no live view, no log
  --help               this text
  --version            the version and the licence

Faults (blocks are counted 1 to 5):
  --silent             answer nothing at all
  --wrong-ack          acknowledge every command with 'x' instead of '7'
  --fail-settings      answer the settings record with 'n' (EEPROM write failed)
  --odd-settings-reply answer the settings record with 'x'
  --fail-header        answer the download header with 'n'
  --odd-header-reply   answer the download header with 'x'
  --fail-block K       answer step block K with the right sum, then status 'n'
  --bad-block-sum K    answer step block K with a wrong sum
  --bad-status K       answer step block K with the right sum, then status 'x'
  --silent-after N     fall silent after N reply bytes that follow the acknowledgement of a command
                       (for a read: after N bytes of the stream; 0: no reply to a record)
  --bad-stream-sum     end the read stream with a wrong sum
  --wrong-step K       acknowledge a download but keep step K (1 to 50) wrong: its out 1 flipped
  --dribble MS         answer one byte every MS milliseconds (a controller too slow to wait for)
  --faults-for N       the faults above apply to the first N commands only, then none (a link
                       flaky for a while; a command the host repeats counts again)

Live view (when the output is a terminal): the eight outputs as lamps, the step that is playing,
and a log of each transaction. Keys: Enter is the start button and the external clock pulse,
q quits. The stored program runs with the stored settings, read like this:
  clock mode   internal: each step is held for its delay;
               external (step mode): each Enter moves on one step, the delays are not used
  start        power on: plays at once, at start and after each download; button: waits for Enter
  periodicity  repeat: after the last step it starts again at step 1; one time: it stops there
  speed        normal: delays are seconds; fast: delays are tenths of a second
  end state    after a one-time run, last state keeps the last step's outputs; clear turns all off
When the output is not a terminal, the log is written as plain lines.
)";
}

bool parseOptions(int argc, char** argv, SimOptions& options, std::string& error) {
  // The help text is the hand-written one above; CLI11 checks the words and the numbers.
  CLI::App app;
  // Called without a name, this removes CLI11's own help flag, so --help can be added below as a
  // plain flag.
  app.set_help_flag();
  Faults& f = options.faults;
  // 0 means not given; the range checks below start at 1, so a user cannot enter it.
  int failBlock = 0, badBlockSum = 0, badStatus = 0, wrongStep = 0;
  app.add_option("--link", options.link);
  // The exclusion works both ways. get_option throws for an unknown name, so --link must be added
  // first.
  app.add_option("--device", options.device)->excludes(app.get_option("--link"));
  app.add_option("--eeprom", options.eeprom);
  // The leading ! makes a negative flag: giving it sets pace to false, leaving it out keeps the
  // default true.
  app.add_flag("!--no-pace", options.pace);
  app.add_flag("--quiet", options.quiet);
  app.add_flag("--help", options.help);
  app.add_flag("--version", options.version);
  app.add_flag("--silent", f.silent);
  app.add_flag("--wrong-ack", f.wrongAck);
  app.add_flag("--fail-settings", f.failSettings);
  app.add_flag("--odd-settings-reply", f.oddSettingsReply);
  app.add_flag("--fail-header", f.failHeader);
  app.add_flag("--odd-header-reply", f.oddHeaderReply);
  app.add_option("--fail-block", failBlock)->check(CLI::Range(1, kStepBlocks));
  app.add_option("--bad-block-sum", badBlockSum)->check(CLI::Range(1, kStepBlocks));
  app.add_option("--bad-status", badStatus)->check(CLI::Range(1, kStepBlocks));
  // 0 is a real value here, so unlike the block numbers it is stored without a shift.
  app.add_option("--silent-after", f.silentAfter)->check(CLI::Range(0, 1000));
  app.add_flag("--bad-stream-sum", f.badStreamSum);
  app.add_option("--wrong-step", wrongStep)->check(CLI::Range(1, kMaxSteps));
  // The range starts at 1, since 0 in dribbleMs means no dribble.
  app.add_option("--dribble", options.dribbleMs)->check(CLI::Range(1, 60000));
  app.add_option("--faults-for", f.faultyCommands)->check(CLI::Range(0, 1000));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    error = e.what();
    return false;
  }
  // Blocks and steps count from 1 on the command line, from 0 in the engine.
  f.failBlock = failBlock - 1;
  // --bad-block-sum 3 becomes 2; left out, 0 becomes -1, which is no block's index.
  f.badBlockSum = badBlockSum - 1;
  f.badStatus = badStatus - 1;
  f.wrongStep = wrongStep - 1;
  return true;
}

}  // namespace quintava::sim
