#pragma once
// A run of write, verify, read or settings with its run log: the log opened and every unit known
// before a port is touched, then a line for each port's attempt.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "jobs/job.h"
#include "jobs/run_log.h"

namespace quintava::cli {

// --rerun-failed LOG: the ports whose last line of this command in LOG failed, and their units,
// into `o`; their program too, where the command line names none (when it names one, only the
// ports that were given that one). A status to end with at once: the log cannot be read, or
// nothing in it is left to do.
std::optional<int> takeFailedFromLog(Options& o);

class LoggedRun {
 public:
  // No log: neither --log nor QUINTAVA_LOG names one. A status when the log cannot be opened, or
  // the units do not match the ports; the units of `--unit -` are read here.
  static std::variant<LoggedRun, int> begin(const Options& o, const jobs::Job& job,
                                            const std::vector<jobs::PortTarget>& ports);
  // The job appends the line of each attempt to the log as the attempt ends.
  void watch(jobs::Job& job) const;
  // The status, at least 1 when a line could not be written (each is named as it fails).
  int finish(int status) const;

 private:
  struct State;
  LoggedRun() = default;
  std::shared_ptr<State> state_;  // none: no log; shared with the job's threads
};

}  // namespace quintava::cli
