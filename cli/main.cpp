// quintava-cli: writes, verifies and reads step programs and sends run settings from the command
// line, on one controller or on several at once.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "cli/logged_run.h"
#include "cli/output.h"
#include "cli/port_list.h"
#include "cli/program_commands.h"
#include "cli/progress_line.h"
#include "cli/simulate_command.h"
#include "cli/station_command.h"
#include "cli/stop_signals.h"
#include "files/durable_file.h"
#include "files/name_text.h"
#include "files/program_file.h"
#include "files/safe_open.h"
#include "files/settings_file.h"
#include "jobs/inputs.h"
#include "jobs/job.h"
#include "jobs/named_port.h"
#include "jobs/port_target.h"
#include "jobs/result_json.h"
#include "jobs/tray.h"
#include "jobs/write_backup.h"
#include "model/settings_words.h"

namespace quintava::cli {
namespace {

using namespace jobs;

int statusOf(const JobResult& r) { return exitStatusOf(r.outcome, r.signal); }

// What was printed must have reached stdout: a full disk or a closed pipe is a failure too.
int finishOutput(int status) {
  if (stdoutWritten()) return status;
  fail(kUsage, std::string("write error: ") + std::strerror(errno));
  return std::max(status, static_cast<int>(kUsage));
}

// The ports named with -p, or the one quintava.cfg names; the same device twice is a usage error.
std::variant<std::vector<PortTarget>, int> targets(const std::vector<std::string>& named) {
  const SerialLinks links = readSerialLinks(serialLinksDir());
  std::vector<PortTarget> found;
  if (named.empty()) {
    const auto configured = configuredPort();
    if (!configured) return fail(kBadFile, configured.error.message);
    found.push_back(*configured.value);
    noteLinks(found.back(), links);
  }
  for (const std::string& text : named) {
    auto chosen = portNamed(text, links);
    if (const auto* problem = std::get_if<PortProblem>(&chosen)) return fail(kUsage, problem->message);
    PortTarget port = std::get<PortTarget>(std::move(chosen));
    for (const PortTarget& other : found)
      if (deviceIdentity(other.device) == deviceIdentity(port.device))
        return fail(kUsage, "the same port twice: " + other.name + " and " + text);
    found.push_back(std::move(port));
  }
  return found;
}

// Every port at once, with the progress line while they run.
std::vector<JobResult> runEverywhere(const Job& job, const std::vector<PortTarget>& ports, bool showProgress) {
  std::vector<std::unique_ptr<Progress>> progress;
  for (std::size_t i = 0; i < ports.size(); ++i) progress.push_back(std::make_unique<Progress>());
  ProgressLine shown(ports, progress, showProgress);
  return runOnEvery(job, ports, progress);
}

void report(const JobResult& r, const Options& o) {
  if (o.json) {
    nlohmann::json line = resultJson(r);
    line["status"] = statusOf(r);
    printJson(line);
    return;
  }
  if (r.ok() && o.quiet) return;
  const std::string who = r.port.name == r.port.device ? r.port.name : r.port.name + " (" + r.port.device + ")";
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, ", %.2f s", r.seconds);
  // A program read to standard output keeps stdout for its bytes.
  const bool toStdout = r.ok() && r.programBytes.empty();
  printLine(toStdout ? stdout : stderr, who + ": " + r.message + (r.ok() ? seconds : ""));
  for (const Mismatch& m : r.mismatches)
    printLine(stderr, "  step " + std::to_string(m.step) + ": sent outputs " + std::to_string(m.sentOutputs) + " for " +
                          std::to_string(m.sentDelay) + " s, the controller holds " + std::to_string(m.heldOutputs) +
                          " for " + std::to_string(m.heldDelay) + " s");
}

// The job the options ask for, every input checked; a status when something is refused.
std::variant<Job, int> jobFor(const Options& o) {
  Job job;
  job.console = o.console;
  job.retries = o.retries;
  const bool writes = o.command == "write", sends = writes || o.command == "settings";
  if (o.fingerprint) {
    job.fingerprint = o.fingerprint;
  } else if (writes || o.command == "verify") {
    auto program = programFrom(o.programFile, true);
    if (!program) return fail(kBadFile, program.error.message);  // nothing is sent
    job.program = *program.value;
  }
  if (sends) {
    const auto settings = settingsFrom(writes ? o.settingsFile : o.fromFile, true);
    if (!settings) return fail(kBadFile, settings.error.message);
    job.settings = *settings.value;
  }
  if (writes) {
    job.action = Action::Write;
    job.verify = !o.noVerify;
    if (!o.backupFolder.empty()) {
      if (const auto refused = usableBackupFolder(o.backupFolder)) return fail(kBadFile, refused->message);
      job.backupFolder = o.backupFolder;
    }
  } else if (o.command == "verify") {
    job.action = Action::Verify;
  } else if (o.command == "read") {
    if (const auto refused = writableOut(o.outFile)) return fail(kBadFile, refused->message);
    job.action = Action::Read;
    job.outFile = o.outFile;
    job.readLength = o.length;
    initStepProgram(job.program);
  } else {
    job.action = Action::Settings;
    // The words were checked on the command line; each one given replaces what the file said.
    for (const SettingWords& w : settingWords())
      if (const auto given = o.settings.find(w.option); given != o.settings.end())
        setSettingByWord(job.settings, w, given->second);
  }
  return job;
}

int run(Options o) {
  if (o.command == "ports") return listPorts(o.json);
  if (o.command == "station") return runStation({o.jobFile, o.units});
  if (o.command == "show") return showProgram(o);
  if (o.command == "import") return importProgram(o);
  if (o.command == "simulate") return simulateProgram(o);
  if (const auto ended = takeFailedFromLog(o)) return *ended;
  auto made = jobFor(o);
  if (const int* refused = std::get_if<int>(&made)) return *refused;
  Job& job = std::get<Job>(made);
  auto ports = targets(o.ports);
  if (const int* refused = std::get_if<int>(&ports)) return *refused;
  const auto& portTargets = std::get<std::vector<PortTarget>>(ports);
  auto logged = LoggedRun::begin(o, job, portTargets);
  if (const int* refused = std::get_if<int>(&logged)) return *refused;
  std::get<LoggedRun>(logged).watch(job);

  StopRequest& stop = StopSignals::install(true).request();
  job.stop = &stop;
  job.trace = LineTrace::fromEnvironment();
  const auto results = runEverywhere(job, portTargets, ::isatty(STDERR_FILENO) == 1 && !o.quiet);
  int status = kOk;
  for (const JobResult& r : results) status = std::max(status, statusOf(r));
  status = std::get<LoggedRun>(logged).finish(status);
  // A program read to standard output is said to be read only once its bytes went out.
  if (job.action == Action::Read && status == kOk) {
    printBytes(results.front().programBytes);
    if (!stdoutWritten()) return kUsage;  // finishOutput says why
  }
  for (const JobResult& r : results) report(r, o);
  if (stop.requested()) return 128 + stop.signal.load();
  // Kept for the next run only once every controller took them.
  if (o.save && status == kOk) {
    if (const auto saved = writeSettingsFile(kSettingsFileName, job.settings); !saved)
      return fail(kBadFile, std::string(kSettingsFileName) + " cannot be written: " + saved.errorText());
  }
  return status;
}

}  // namespace
}  // namespace quintava::cli

int main(int argc, char** argv) {
  using namespace quintava::cli;
  auto parsed = parseCommandLine(argc, argv);
  // --help and --version too: what they print must have reached stdout.
  if (const int* status = std::get_if<int>(&parsed)) return finishOutput(*status);
  return finishOutput(run(std::get<Options>(parsed)));
}
