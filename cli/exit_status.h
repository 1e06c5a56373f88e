#pragma once
// The command line's exit statuses and the words that say what each means: --help prints this
// table, and README.md and the manual list the same rows (a test holds them to it).
#include <array>
#include <string>

#include "jobs/job_outcome.h"

namespace quintava::cli {

// With several ports the largest one counts.
enum Status : int {
  kOk = 0, kUsage = 1, kBadFile = 2, kPortUnusable = 3, kCommunication = 4, kEeprom = 5, kSum = 6, kDiffers = 7,
  kNotVerified = 8,  // the program is stored, but reading it back failed
  kSignalBase = 128, // a stop by a signal is this plus its number
};

struct StatusMeaning {
  Status status;
  const char* meaning;
};

inline constexpr std::array<StatusMeaning, 10> kStatusMeanings{{
    {kOk, "all went well"},
    {kUsage, "a wrong command line (an unknown command or option, the same port twice, units that do not fit "
             "the ports, a usb: or path: port that matches no adapter or several), a run log that cannot be "
             "opened (nothing is sent) or written, or a failed write to standard output"},
    {kBadFile, "a program, settings or port file (quintava.cfg) or the log of --rerun-failed cannot be read or is "
               "incorrect, or OUT or the --backup folder cannot be written; nothing is sent"},
    {kPortUnusable, "a port cannot be opened (also the kernel's console as a default port, or named with -p "
                    "without --console)"},
    {kCommunication, "no reply or a wrong reply; the controller went away or stopped answering, or the port took "
                     "no more bytes (the exchange stops at the first one not sent)"},
    {kEeprom, "the controller reports an EEPROM failure"},
    {kSum, "a block or stream sum differs"},
    {kDiffers, "verify found a difference"},
    {kNotVerified, "the program is stored, but reading it back failed: it is on the controller, not verified"},
    {kSignalBase, "stopped by signal N (130 for Ctrl-C)"},
}};

inline constexpr const char* kSeveralPortsStatus = "With several ports the largest status counts.";

// The status of a job's outcome; `signal` is the one that stopped it, for a stop.
int exitStatusOf(jobs::JobOutcome outcome, int signal);

// "0" .. "8", and "128+N" for a stop by a signal.
std::string statusLabel(Status status);

// "Exit status:", a row for each status wrapped to `width` columns, and the line for several ports.
std::string statusTable(std::size_t width = 80);

}  // namespace quintava::cli
