#include "sim/sim_options.h"

#include <getopt.h>

#include <cstdlib>

namespace quintava::sim {

namespace {

enum Option {
  kLink = 256, kDevice, kEeprom, kNoPace, kQuiet, kSilent, kWrongAck, kFailSettings,
  kOddSettingsReply, kFailHeader, kOddHeaderReply, kFailBlock, kBadBlockSum, kBadStatus,
  kSilentAfter, kBadStreamSum, kDribble, kWrongStep, kHelp,
};

bool number(const char* text, int low, int high, int& value) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || n < low || n > high) return false;
  value = static_cast<int>(n);
  return true;
}

}  // namespace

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
  static const option longOptions[] = {
      {"link", required_argument, nullptr, kLink},
      {"device", required_argument, nullptr, kDevice},
      {"eeprom", required_argument, nullptr, kEeprom},
      {"no-pace", no_argument, nullptr, kNoPace},
      {"quiet", no_argument, nullptr, kQuiet},
      {"silent", no_argument, nullptr, kSilent},
      {"wrong-ack", no_argument, nullptr, kWrongAck},
      {"fail-settings", no_argument, nullptr, kFailSettings},
      {"odd-settings-reply", no_argument, nullptr, kOddSettingsReply},
      {"fail-header", no_argument, nullptr, kFailHeader},
      {"odd-header-reply", no_argument, nullptr, kOddHeaderReply},
      {"fail-block", required_argument, nullptr, kFailBlock},
      {"bad-block-sum", required_argument, nullptr, kBadBlockSum},
      {"bad-status", required_argument, nullptr, kBadStatus},
      {"silent-after", required_argument, nullptr, kSilentAfter},
      {"bad-stream-sum", no_argument, nullptr, kBadStreamSum},
      {"dribble", required_argument, nullptr, kDribble},
      {"wrong-step", required_argument, nullptr, kWrongStep},
      {"help", no_argument, nullptr, kHelp},
      {nullptr, 0, nullptr, 0},
  };
  Faults& f = options.faults;
  optind = 1;
  opterr = 0;
  int c = 0;
  while ((c = ::getopt_long(argc, argv, "", longOptions, nullptr)) != -1) {
    int block = 0;
    switch (c) {
      case kLink: options.link = optarg; break;
      case kDevice: options.device = optarg; break;
      case kEeprom: options.eeprom = optarg; break;
      case kNoPace: options.pace = false; break;
      case kQuiet: options.quiet = true; break;
      case kSilent: f.silent = true; break;
      case kWrongAck: f.wrongAck = true; break;
      case kFailSettings: f.failSettings = true; break;
      case kOddSettingsReply: f.oddSettingsReply = true; break;
      case kFailHeader: f.failHeader = true; break;
      case kOddHeaderReply: f.oddHeaderReply = true; break;
      case kFailBlock:
      case kBadBlockSum:
      case kBadStatus:
        if (!number(optarg, 1, 5, block)) {
          error = std::string("block must be 1 to 5: ") + optarg;
          return false;
        }
        (c == kFailBlock ? f.failBlock : c == kBadBlockSum ? f.badBlockSum : f.badStatus) = block - 1;
        break;
      case kSilentAfter:
        if (!number(optarg, 0, 1000, f.silentAfter)) {
          error = std::string("--silent-after needs a count: ") + optarg;
          return false;
        }
        break;
      case kBadStreamSum: f.badStreamSum = true; break;
      case kWrongStep: {
        int step = 0;
        if (!number(optarg, 1, 50, step)) {
          error = std::string("--wrong-step needs a step 1 to 50: ") + optarg;
          return false;
        }
        f.wrongStep = step - 1;
        break;
      }
      case kDribble:
        if (!number(optarg, 1, 60000, options.dribbleMs)) {
          error = std::string("--dribble needs milliseconds: ") + optarg;
          return false;
        }
        break;
      case kHelp: options.help = true; break;
      default:
        error = std::string("unknown option ") + argv[optind - 1];
        return false;
    }
  }
  if (optind < argc) {
    error = std::string("unexpected argument ") + argv[optind];
    return false;
  }
  if (!options.link.empty() && !options.device.empty()) {
    error = "--link and --device exclude each other";
    return false;
  }
  return true;
}

}  // namespace quintava::sim
