#include "cli/station_command.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "cli/exit_status.h"
#include "cli/output.h"
#include "cli/stop_signals.h"
#include "jobs/job.h"
#include "jobs/run_log.h"
#include "model/program_fingerprint.h"
#include "station/plug_watch.h"
#include "station/station_log.h"
#include "station/station_loop.h"
#include "station/station_setup.h"
#include "station_screen/operator_screen.h"
#include "device/line_cancel.h"
#include "model/number_text.h"

namespace quintava::cli {
namespace {

// How often the loop looks at its input, the signals and the ports' links.
constexpr auto kTick = std::chrono::milliseconds(100);

// What the station does to every unit: the program and the settings written and verified, as the
// job file says.
jobs::Job jobOf(const StationSetup& setup) {
  jobs::Job job;
  job.action = jobs::Action::Write;
  job.program = setup.program;
  job.settings = setup.settings;
  job.verify = true;
  job.retries = setup.job.retries;
  if (setup.job.backup) job.backupFolder = *setup.job.backup;
  return job;
}

// Programs units by the setup; remembers the largest status for the end.
class StationRunner {
 public:
  // A unit in progress is finished whole, its verify too, at a first signal; only the second, which
  // cancels every line, stops it.
  StationRunner(const StationSetup& setup, const jobs::StopRequest& stop, const std::string& operatorName)
      : setup_(setup) {
    unitStop_.cancel = stop.cancel;
    run_ = jobs::runLogRunOf(jobOf(setup), "quintava-cli", setup.job.program, operatorName);
  }

  UnitResult operator()(std::size_t port, const std::string& unit, const UnitProgress& progress) {
    jobs::Job job = jobOf(setup_);
    job.stop = &unitStop_;
    // Each attempt's line goes into the log as the attempt ends, so a station killed mid-unit keeps
    // the record of what it did.
    std::string unwritten;
    job.attemptEnded = [&](const jobs::PortTarget& target, const jobs::AttemptRecord& attempt) {
      jobs::RunLogPort line;
      line.unit = unit;
      line.byId = target.byId;
      line.byPath = target.byPath;
      line.status = exitStatusOf(attempt.outcome, attempt.signal);
      if (const auto written = setup_.log->append(jobs::runLogLine(run_, line, target, attempt)); !written)
        unwritten = written.errorText();
    };
    jobs::Progress live;
    std::atomic<bool> done{false};
    std::thread watch([&] {
      while (!done.load()) {
        const bool verifying = live.phase.load() == jobs::Progress::Verify;
        progress(verifying ? TileState::Verifying : TileState::Writing, jobs::wholePercent(live));
        std::this_thread::sleep_for(kTick);
      }
    });
    const jobs::JobResult result = jobs::runJob(job, setup_.ports[port], live);
    done = true;
    watch.join();
    const int status = exitStatusOf(result.outcome, result.signal);
    std::lock_guard<std::mutex> lock(mutex_);
    worst_ = std::max(worst_, status);
    // A unit whose record was not kept did not pass: the log is the only record there is.
    if (!unwritten.empty()) {
      worst_ = std::max(worst_, static_cast<int>(kUsage));
      return UnitResult{false, "the log " + setup_.job.log + ": a line was not written: " + unwritten, result.attempt,
                        result.seconds};
    }
    return UnitResult{result.ok(), result.message, result.attempt, result.seconds};
  }

  const jobs::RunLogRun& run() const { return run_; }

  int worst() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return worst_;
  }

 private:
  const StationSetup& setup_;
  jobs::StopRequest unitStop_;
  jobs::RunLogRun run_;
  mutable std::mutex mutex_;
  int worst_ = kOk;
};

// One line from standard input, or nothing yet; `ended` once the input is at its end.
class LineInput {
 public:
  std::optional<std::string> next(bool& ended) {
    ended = false;
    for (;;) {
      if (const auto newline = buffer_.find('\n'); newline != std::string::npos) {
        std::string line = buffer_.substr(0, newline);
        buffer_.erase(0, newline + 1);
        return line;
      }
      pollfd in{STDIN_FILENO, POLLIN, 0};
      if (::poll(&in, 1, static_cast<int>(kTick.count())) <= 0) return std::nullopt;
      char bytes[512];
      const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
      if (n <= 0) {
        ended = true;
        if (buffer_.empty()) return std::nullopt;
        std::string line;
        line.swap(buffer_);
        return line;  // a last line without its Enter
      }
      buffer_.append(bytes, static_cast<std::size_t>(n));
    }
  }

 private:
  std::string buffer_;
};

std::string trimmedLine(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string totalsText(const StationTotals& t) {
  char yield[32];
  std::snprintf(yield, sizeof yield, "%.1f %%", t.yield());
  return counted(static_cast<std::size_t>(t.units), "unit", "units") + ", " + std::to_string(t.passed) +
         " passed, " + std::to_string(t.failed) + " failed, yield " + yield;
}

}  // namespace

int runStation(const StationOptions& options) {
  const auto read = readStationJob(options.jobFile);
  if (const auto* error = std::get_if<StationJobError>(&read)) return fail(kBadFile, error->message);
  auto prepared = prepareStation(std::get<StationJob>(read));
  if (const auto* problems = std::get_if<std::vector<std::string>>(&prepared)) {
    for (const std::string& problem : *problems) printLine(stderr, "quintava-cli: " + problem);
    return fail(kBadFile, "the station does not start");
  }
  StationSetup& setup = std::get<StationSetup>(prepared);

  // On a terminal the operator's screen, which takes the signals itself; else a line per event.
  const bool onScreen = ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
  LineCancel screenCancel;
  jobs::StopRequest screenStop;
  screenStop.cancel = &screenCancel;
  jobs::StopRequest& stop = onScreen ? screenStop : StopSignals::install(true).request();
  LineInput input;
  std::string operatorName = setup.job.operatorName;
  if (setup.job.operatorKind == OperatorName::Ask) {
    // The first line is the operator's name: asked for on a terminal, a script gives it first.
    if (::isatty(STDIN_FILENO) == 1) {
      std::fputs("Operator: ", stdout);
      std::fflush(stdout);
    }
    for (bool ended = false; operatorName.empty() && !ended && !stop.requested();)
      if (const auto line = input.next(ended)) operatorName = trimmedLine(*line);
    if (operatorName.empty()) return fail(kUsage, "operator = \"ask\": no operator's name was given");
  }
  StationRunner runner(setup, stop, operatorName);
  const auto started = std::chrono::steady_clock::now();
  std::vector<std::string> names;
  for (const jobs::PortTarget& p : setup.ports) names.push_back(p.name);
  const std::string heading = "station: " + setup.job.program + " " + fingerprintText(setup.job.fingerprint) + " on " +
                              counted(names.size(), "port", "ports") + "; log " + setup.job.log;
  if (!onScreen) printLine(stdout, heading);
  const bool serials = setup.job.unit == UnitSerials::Scan;
  int startedUnits = 0;
  {
    std::function<void(const StationEvent&)> told;
    if (!onScreen) told = [](const StationEvent& e) { printLine(stdout, e.text); };
    std::vector<std::string> after;  // on the screen: what finished once a stop came, printed after it
    if (onScreen)
      told = [&](const StationEvent& e) {
        if (e.kind == StationEvent::Finished && stop.requested()) after.push_back(e.text);
      };
    StationLoop loop(names, serials, std::ref(runner), told);
    // start = "plug": an adapter that appears at a port's link starts that port.
    std::vector<std::string> devices;
    for (const jobs::PortTarget& p : setup.ports) devices.push_back(p.device);
    PlugWatch plugs(devices);
    const auto startPlugged = [&] {
      if (setup.job.start != StartOn::Plug || stop.requested()) return;
      for (std::size_t port : plugs.plugged())
        if (loop.take(std::to_string(port + 1) + ":").started) ++startedUnits;
    };
    if (onScreen) {
      OperatorView job;
      job.program = setup.job.program;
      job.fingerprint = fingerprintText(setup.job.fingerprint);
      job.log = setup.job.log;
      job.operatorName = operatorName;
      job.serials = serials;
      OperatorSession session{loop, job,
                              [&](int signo) {
                                stop.take(signo);
                                loop.stop();
                                return true;
                              },
                              [&] { return stop.requested(); }, startPlugged};
      static char name[] = "quintava-cli";
      runOperatorScreen(name, session);
    } else {
      const bool plug = setup.job.start == StartOn::Plug;
      bool inputEnded = false;
      for (;;) {
        if (stop.requested()) break;
        if (options.units > 0 && startedUnits >= options.units) break;
        startPlugged();
        // Lines from a script or a supervisor wait for a free port, as a person scans the next unit
        // when there is one. Started by plugging in, the station outlives its input.
        if (inputEnded || !loop.anyFree()) {
          if (inputEnded && !plug) break;
          std::this_thread::sleep_for(kTick);
          continue;
        }
        const auto line = input.next(inputEnded);
        if (line && loop.take(*line).started) ++startedUnits;
      }
    }
    loop.stop();
    loop.waitIdle();
    if (onScreen) {
      printLine(stdout, heading);
      for (const std::string& line : after) printLine(stdout, line);
    }
    printLine(stdout, totalsText(loop.totals()));
    // The log says how the run ended too: its totals, and the signal that stopped it.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (const auto written = setup.log->append(stationTotalsLine(runner.run(), loop.totals(), stop.signal.load(), seconds,
                                                                 std::chrono::system_clock::now()));
        !written)
      return fail(kUsage, "the log " + setup.job.log + ": the totals were not written: " + written.errorText());
  }
  if (stop.requested()) return kSignalBase + stop.signal.load();
  return runner.worst();
}

}  // namespace quintava::cli
