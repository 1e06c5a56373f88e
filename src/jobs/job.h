#pragma once
// One job on one port: the exchange, verified where asked, and what came of it, in a result that
// belongs to no front end.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/byte_line.h"
#include "device/line_trace.h"
#include "device/open_failure.h"
#include "device/transfer_result.h"
#include "jobs/attempt_record.h"
#include "jobs/job_outcome.h"
#include "jobs/port_target.h"
#include "jobs/progress.h"
#include "jobs/stop_request.h"
#include "model/device_settings.h"
#include "model/step_program.h"

namespace quintava {
class SerialLine;
}

namespace quintava::jobs {

enum class Action { Write, Verify, Read, Settings };
const char* actionName(Action action);

struct Job {
  Action action = Action::Write;
  StepProgram program;      // what is written or verified against
  DeviceSettings settings;  // for write and settings
  bool verify = true;       // write: read back and compare
  bool console = false;     // a device path may be the kernel's console
  int readLength = kMaxSteps;
  std::string outFile;      // read: where the program goes; "-" is standard output, empty the result
  std::optional<std::uint32_t> fingerprint;  // verify: against this instead of a program
  const StopRequest* stop = nullptr;
  LineTrace trace{""};      // tagged with the port by the caller when several ports share it
  int retries = 0;          // how many more attempts a failed communication may have
  std::chrono::milliseconds receiveBudget = kReceiveBudget;  // the longest wait for one reply byte
  std::string backupFolder; // write: the controller's steps are kept there first; empty: not
  // Told of each attempt as it ends, on the port's own thread: a run log keeps its line at once,
  // so a run cut off (a power cut, SIGKILL) leaves the lines of what was done.
  std::function<void(const PortTarget& port, const AttemptRecord& attempt)> attemptEnded;
};

struct JobResult {
  PortTarget port;
  Action action = Action::Write;
  JobOutcome outcome = JobOutcome::Ok;
  int signal = 0;       // Interrupted or Partial: the signal that stopped it
  std::string message;  // the line a person reads
  double seconds = 0;   // from the first attempt's start to the last one's end
  std::vector<Mismatch> mismatches;
  std::optional<OpenFailure> openFailure;
  TransferResult exchange;   // the latest exchange: its outcome and what the line knew
  std::optional<StepProgram> program;  // read with no file: the program as read
  std::string programBytes;  // read to "-": the program file, for standard output
  std::string fingerprint;   // of what the controller holds, once it was read; else empty
  std::string backupFile;    // write with a backup folder: the copy of what the controller held
  std::optional<std::vector<int>> changedSteps;  // the steps (from 1) a write with a backup changed
  int attempt = 1;           // the attempt this result is of: the last one made
  int attemptsAllowed = 1;   // 1 + the retries the job had
  std::vector<AttemptRecord> attempts;  // each attempt made, in order; the last is this result
  bool ok() const { return outcome == JobOutcome::Ok; }
};

// The job on the port, tried again after a failed communication while it has retries left; the
// result is the last attempt's, with its seconds those of all attempts.
JobResult runJob(const Job& job, const PortTarget& port, Progress& progress);

// The job on a line the caller keeps open between jobs (the full-screen program's own); `watch`
// sees each exchange as well. The job's port, trace and console flag are the line's business.
JobResult runJobOn(const Job& job, SerialLine& line, TransferObserver& watch);

// The steps the controller holds that differ from the program sent.
std::vector<Mismatch> compareSteps(const StepProgram& sent, const StepProgram& held);

}  // namespace quintava::jobs
