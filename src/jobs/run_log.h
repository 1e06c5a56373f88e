#pragma once
// The run log: one JSON object a line (JSON Lines) for each port and attempt, appended whole, so a
// production line keeps which unit got which program, by whom, where and with what outcome. The
// controller reports no identity of its own: this record is the only one.
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "files/file_result.h"
#include "device/stable_port_names.h"
#include "files/unique_fd.h"
#include "jobs/job.h"
#include "model/device_settings.h"

namespace quintava::jobs {

// What every line of one run shares.
struct RunLogRun {
  std::string tool;          // "quintava-cli"
  std::string version;
  std::string host;
  std::string operatorName;  // empty: none given
  Action action = Action::Write;
  std::string program;       // the program file as named (OUT for read); empty: none
  std::string fingerprint;   // of the program written or verified against; empty: the one read, or none
  std::optional<int> length;                // the program's length; none for settings
  std::optional<DeviceSettings> settings;   // what was sent: write and settings
};

// What one line says of its port and attempt beside the job's result.
struct RunLogPort {
  std::string unit;    // empty: none given
  std::string byId;    // the device's /dev/serial/by-id link; empty: none
  std::string byPath;  // its /dev/serial/by-path link; empty: none
  int attempt = 1;
  int status = 0;      // the front end's status for the result
};

// The device's by-id and by-path links into `port`, where there are any; of several, the one the
// device was named by.
void nameLinks(RunLogPort& port, const SerialLinks& links, const std::string& device);

// The line (without its newline), the fields in the order the manual lists them; `at` is when
// the attempt ended.
std::string runLogLine(const RunLogRun& run, const RunLogPort& port, const JobResult& result,
                       std::chrono::system_clock::time_point at);

// The line of one attempt on `target`, as a job tells it when the attempt ends.
std::string runLogLine(const RunLogRun& run, const RunLogPort& port, const PortTarget& target,
                       const AttemptRecord& attempt);

// A front end's status for an outcome and the signal that stopped it.
using StatusOf = int (*)(JobOutcome outcome, int signal);

// A line for each attempt the result holds, in order, each with its own outcome, status, message,
// time and seconds; one line, ended now, for a result that holds none.
std::vector<std::string> runLogLines(const RunLogRun& run, RunLogPort port, const JobResult& result, StatusOf statusOf);

// "2026-12-25T12:34:56.789Z".
std::string utcTimeText(std::chrono::system_clock::time_point at);

// This machine's name, as the log gives it.
std::string hostName();

// What every line of a run of `job` shares: `tool` and this build's version, this machine, the
// operator, the program (as named: `program`) with its fingerprint and length, what was sent.
RunLogRun runLogRunOf(const Job& job, const std::string& tool, const std::string& program,
                      const std::string& operatorName);

// A log opened for appending: by the rules of every file, and never a file that is not the
// user's own with one name (a new file in its place would take its lines from the name).
class RunLog {
 public:
  static FileResult<RunLog> open(const std::string& path);
  // One line, whole; threads of one run may append at once.
  FileResult<> append(const std::string& line) const;
  const std::string& path() const { return path_; }

 private:
  RunLog(std::string path, UniqueFd fd) : path_(std::move(path)), fd_(std::move(fd)) {}
  std::string path_;
  UniqueFd fd_;
  std::unique_ptr<std::mutex> turn_ = std::make_unique<std::mutex>();
};

}  // namespace quintava::jobs
