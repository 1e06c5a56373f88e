#pragma once
// quintava-cli's commands and options (CLI11), with the conventions scripts and people expect: every
// error starts with "quintava-cli: ", an unknown command or option is named with the nearest one,
// numbers are decimal, `help COMMAND` is `COMMAND --help`.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/run_log_options.h"
#include "model/step_program.h"

namespace quintava::cli {

struct Options {
  std::string command;  // write, verify, read, settings, show, import, simulate, ports
  std::string programFile, outFile, settingsFile, fromFile, jsonFile;
  std::vector<std::string> ports;
  bool json = false, noVerify = false, save = false, quiet = false;
  bool csv = false;  // show prints, import reads the program as CSV
  bool console = false;  // a device named with -p may be the kernel's console
  int length = kMaxSteps;
  int retries = 0;  // more attempts for a port whose communication failed
  std::string backupFolder;  // write --backup: the controller's steps are kept there first
  std::optional<std::uint32_t> fingerprint;  // verify: against it instead of a program file
  std::map<std::string, std::string> settings;  // "clock" -> "external" and so on, as given
  RunLogOptions log;
  std::string jobFile;  // station: the job file
  int units = 0;        // station: end after this many units (0: no end)
  std::string simulateAt, simulateClock;  // simulate: --at SECONDS, --clock N, as typed
  bool simulateTimeline = false;
};

// The options to run, or the status to end with at once (0 after --help or --version, 1 after a
// wrong command line, with its message printed).
std::variant<Options, int> parseCommandLine(int argc, char** argv);

// The nearest of `candidates` to `word` (a typo of one or two letters, or a start of it); empty when
// none is near.
std::string nearest(const std::string& word, const std::vector<std::string>& candidates);

}  // namespace quintava::cli
