/*
 * Ties a run to its log: earlier failures go in, a line for each attempt comes out.
 * takeFailedFromLog fills the options with ports and units, so it has to run before the job and
 * the ports are made from them. begin then checks the units, opens the log and keeps a record for
 * each port in State, and watch hangs a callback on the job that appends lines from it. finish
 * raises the exit status if a line was lost. Without a log, state_ stays null and watch and finish
 * change nothing.
 */
#include "cli/logged_run.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iostream>

#include "cli/exit_status.h"
#include "cli/output.h"
#include "files/name_text.h"
#include "files/safe_open.h"
#include "jobs/failed_in_log.h"
#include "model/program_fingerprint.h"
#include "model/number_text.h"

namespace quintava::cli {

namespace {

using namespace jobs;

// The size check uses >, so a log of exactly 268435456 bytes still passes it.
constexpr std::size_t kLogLimit = std::size_t{256} << 20;

// " A17\r" has its first kept character at 1 and its last at 3, so 3 characters remain: "A17".
// Text of nothing but blanks gives "".
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// One line a port from standard input, as a barcode scanner types it (asked for on a terminal).
std::variant<std::vector<std::string>, int> unitsTyped(const std::vector<PortTarget>& ports) {
  // The prompt goes to stderr, which leaves stdout to the results.
  const bool asking = ::isatty(STDIN_FILENO) == 1;
  std::vector<std::string> units;
  for (const PortTarget& port : ports) {
    if (asking) std::cerr << "unit on " << printableText(port.name) << ": " << std::flush;
    std::string line;
    // A last line without a newline still counts; getline fails only when there was nothing more
    // to read.
    if (!std::getline(std::cin, line))
      return fail(kUsage, "--unit -: standard input ended before the unit on " + printableText(port.name) +
                              " (one line a port, in the order of -p)");
    line = trimmed(line);
    // Refused rather than skipped: skipping would give each later unit to the port before its own.
    if (line.empty()) return fail(kUsage, "--unit -: an empty line for the unit on " + printableText(port.name));
    units.push_back(line);
  }
  return units;
}

// Units that cannot fit the ports, refused before the log is opened: a status, else 0.
int misfitUnits(const Options& o, const std::vector<PortTarget>& ports) {
  const auto& units = o.log.units;
  // Units from a log were paired with their ports as they were taken, and some may be empty, which
  // the last check here would refuse.
  if (units.empty() || o.log.takenFromLog) return 0;
  // A lone "-" passes without a count, since unitsTyped reads exactly one line for each port.
  if (std::find(units.begin(), units.end(), "-") != units.end()) {
    if (units.size() > 1) return fail(kUsage, "--unit - reads every unit from standard input: give it once, alone");
    if (o.programFile == "-") return fail(kUsage, "--unit - and PROGRAM - cannot both read standard input");
    return 0;
  }
  if (units.size() != ports.size())
    return fail(kUsage, "--unit is given " + std::to_string(units.size()) + " times for " +
                            counted(ports.size(), "port", "ports") + ": one for each -p, in the same order");
  for (const std::string& unit : units)
    if (trimmed(unit).empty()) return fail(kUsage, "--unit takes a serial number, not an empty text");
  return 0;
}

// The program a line names for the command: OUT for read, none for settings or a fingerprint.
const std::string& programNamed(const Options& o) {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string none;
  if (o.command == "read") return o.outFile;
  if (o.command == "settings" || o.fingerprint) return none;
  return o.programFile;
}

// Any other word means Write; run has already returned for the commands that make no job.
Action actionOf(const std::string& command) {
  if (command == "verify") return Action::Verify;
  if (command == "read") return Action::Read;
  if (command == "settings") return Action::Settings;
  return Action::Write;
}

}  // namespace

// nullopt lets the run go on with the changed options; a number ends it, and that number is kOk
// when nothing is left to do.
std::optional<int> takeFailedFromLog(Options& o) {
  const std::string& path = o.log.rerunFailed;
  if (path.empty()) return std::nullopt;
  if (!o.ports.empty() || !o.log.units.empty())
    return fail(kUsage, "--rerun-failed takes the ports and units from " + printableText(path) +
                            ": give neither -p nor --unit");
  const auto text = readRegularFile(path, kLogLimit);
  if (!text) return fail(kBadFile, printableText(path) + " cannot be read: " + text.errorText());
  if (text->size() > kLogLimit) return fail(kBadFile, printableText(path) + ": longer than 256 MiB; start a new log");
  // Lines that cannot be used are reported below and do not stop the rerun.
  const FailedInLog found = failedInLog(*text, actionOf(o.command));
  for (const std::string& problem : found.problems)
    printLine(stderr, "quintava-cli: " + printableText(path) + " " + problem + ": read past");

  // A reference into `o`, not a copy: the assignment to outFile or programFile below changes it
  // too, so it is used only before that.
  const std::string& given = programNamed(o);
  const Rerun rerun = rerunOf(found.ports, actionOf(o.command), given, o.fingerprint ? fingerprintText(*o.fingerprint) : "");
  if (!rerun.problem.empty()) return fail(kUsage, printableText(path) + ": " + rerun.problem);
  if (rerun.ports.empty()) {
    printLine(stderr, "quintava-cli: " + printableText(path) + ": no port whose last " + o.command +
                          (given.empty() ? "" : " of " + printableText(given)) + " failed; nothing to do");
    return kOk;
  }
  // Put where the command line would have put it, so that jobFor and programNamed find it there.
  if (!rerun.program.empty()) (o.command == "read" ? o.outFile : o.programFile) = rerun.program;
  const std::vector<FailedPort>& taken = rerun.ports;
  // Both lists grow together, an empty unit included, so that units[i] belongs to ports[i]; begin
  // pairs them by index.
  for (const FailedPort& p : taken) {
    o.ports.push_back(p.port);
    o.log.units.push_back(p.unit);
  }
  // A unit the log does not name stays unnamed.
  if (std::all_of(taken.begin(), taken.end(), [](const FailedPort& p) { return p.unit.empty(); })) o.log.units.clear();
  // Lets misfitUnits accept empty units, and makes begin take a logged unit "-" as text instead of
  // reading standard input.
  o.log.takenFromLog = true;
  return std::nullopt;
}

// Held by the LoggedRun and by the job's callback together, so it lives as long as either. ports
// is filled in begin and only searched afterwards; lost is atomic because attempts may end on
// several threads.
struct LoggedRun::State {
  State(RunLog opened, RunLogRun shared) : log(std::move(opened)), run(std::move(shared)) {}
  RunLog log;
  RunLogRun run;
  std::vector<std::pair<std::string, RunLogPort>> ports;  // by port name, in the order given
  std::atomic<bool> lost{false};                          // a line could not be written
};

std::variant<LoggedRun, int> LoggedRun::begin(const Options& o, const Job& job, const std::vector<PortTarget>& ports) {
  LoggedRun logged;
  std::string path = o.log.file;
  // --log wins over the variable, and a variable set to an empty text counts as no log.
  if (path.empty())
    if (const char* named = std::getenv("QUINTAVA_LOG")) path = named;
  if (path.empty()) {
    // Units and an operator would otherwise be dropped without a word.
    if (!o.log.units.empty() || !o.log.operatorName.empty())
      return fail(kUsage, "--unit and --operator go into the run log: name it with --log FILE or QUINTAVA_LOG");
    return logged;
  }
  if (const int refused = misfitUnits(o, ports)) return refused;
  auto opened = RunLog::open(path);
  if (!opened)
    return fail(kUsage, "the run log " + printableText(path) + " cannot be opened: " + opened.errorText() +
                            "; nothing sent");
  // Scanned once the log is known to take them.
  auto typed = o.log.units == std::vector<std::string>{"-"} && !o.log.takenFromLog
                   ? unitsTyped(ports)
                   : std::variant<std::vector<std::string>, int>(o.log.units);
  // unitsTyped can still refuse here, with the log already open but no line written by this run.
  if (const int* refused = std::get_if<int>(&typed)) return *refused;
  const auto& unitList = std::get<std::vector<std::string>>(typed);

  RunLogRun run = runLogRunOf(job, "quintava-cli", programNamed(o), o.log.operatorName);
  logged.state_ = std::make_shared<State>(std::move(*opened), std::move(run));
  // Read once, so that every port is named from the same set of links.
  const SerialLinks links = readSerialLinks(serialLinksDir());
  for (std::size_t i = 0; i < ports.size(); ++i) {
    RunLogPort port;
    // The list is either empty, leaving every unit unnamed, or as long as the ports.
    if (i < unitList.size()) port.unit = unitList[i];
    nameLinks(port, links, ports[i].device);
    logged.state_->ports.emplace_back(ports[i].name, port);
  }
  return logged;
}

void LoggedRun::watch(Job& job) const {
  if (!state_) return;
  // Capturing the shared pointer by value keeps State alive even if this LoggedRun goes first. The
  // callback has to be in place before the job starts.
  job.attemptEnded = [state = state_](const PortTarget& target, const AttemptRecord& attempt) {
    // A fresh record for each call, so that the status set below never touches the shared one.
    RunLogPort port;
    for (const auto& [name, named] : state->ports)
      if (name == target.name) port = named;
    port.status = exitStatusOf(attempt.outcome, attempt.signal);
    // A failed append does not stop the job: it is reported at once and remembered for finish.
    if (const auto written = state->log.append(runLogLine(state->run, port, target, attempt)); !written) {
      state->lost = true;
      fail(kUsage, "the run log " + printableText(state->log.path()) + ": the line of " + printableText(target.name) +
                       " attempt " + std::to_string(attempt.attempt) + " was not written: " + written.errorText());
    }
  };
}

// Call it after the job has ended, when no callback can set lost any more. A status of 0 becomes
// kUsage, and a higher one is kept.
int LoggedRun::finish(int status) const {
  return state_ && state_->lost ? std::max(status, static_cast<int>(kUsage)) : status;
}

}  // namespace quintava::cli
