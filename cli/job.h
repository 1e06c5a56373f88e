#pragma once
// One command on one port: the exchange, verified where asked, and what came of it, with the
// command line's own words and exit status.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/exit_status.h"
#include "cli/port_target.h"
#include "device/line_trace.h"
#include "device/open_failure.h"
#include "device/transfer_result.h"
#include "model/device_settings.h"
#include "model/step_program.h"

namespace quintava {
class LineCancel;
}

namespace quintava::cli {

enum class Action { Write, Verify, Read, Settings };
const char* actionName(Action action);

// What the signals asked for: the first lets the exchange in progress finish and starts no new one,
// the second (`cancel`) stops every exchange at once.
struct StopRequest {
  std::atomic<int> signal{0};  // the first signal's number, 0 while none came
  const LineCancel* cancel = nullptr;
  bool requested() const { return signal.load() != 0; }
  bool immediate() const;
};

struct Job {
  Action action = Action::Write;
  StepProgram program;      // what is written or verified against
  DeviceSettings settings;  // for write and settings
  bool verify = true;       // write: read back and compare
  bool console = false;     // a device path may be the kernel's console
  int readLength = kMaxSteps;
  std::string outFile;      // read: where the program goes; "-" is standard output
  std::optional<std::uint32_t> fingerprint;  // verify: against this instead of a program
  const StopRequest* stop = nullptr;
  LineTrace trace{""};      // tagged with the port by runJob when several ports share it
};

// A step the controller holds otherwise than it was sent (steps count from 1).
struct Mismatch {
  int step = 0;
  int sentOutputs = 0, sentDelay = 0;
  int heldOutputs = 0, heldDelay = 0;
};

struct JobResult {
  PortTarget port;
  Action action = Action::Write;
  int status = kOk;
  std::string outcome;  // a short word for scripts: "ok", "communication", "interrupted", ...
  std::string message;  // the line a person reads
  double seconds = 0;
  std::vector<Mismatch> mismatches;
  std::optional<OpenFailure> openFailure;
  std::string programBytes;  // read to "-": the program file, for standard output
  std::string fingerprint;   // of what the controller holds, once it was read; else empty
};

// A port's phase and the progress its exchange reports, for a live progress line.
struct Progress {
  enum Phase { Waiting, Settings, Download, Verify, Read, Done };
  std::atomic<int> phase{Waiting};
  std::atomic<int> bytes{0};
  std::atomic<int> total{0};
  std::atomic<int> block{0};
  std::atomic<int> phases{1};    // the exchanges this job makes: 2 for a write that is verified
  std::atomic<int> finished{0};  // of them, those already done
  void begin(Phase p) {
    if (phase != Waiting) ++finished;
    bytes = 0;
    block = 0;
    phase = p;
  }
};

// How far the job is as a whole, 0 to 100: a verified write is half done when its download is.
int wholePercent(const Progress& progress);

const char* phaseName(int phase);
// "block 3 of 5, 67 of 133 bytes" while a download runs, "verify, 40 of 103 bytes" and so on.
std::string progressText(const Progress& progress);

JobResult runJob(const Job& job, const PortTarget& port, Progress& progress);

// The exit status and the word for scripts of a failed exchange; the words a person reads come
// from the table both front ends share.
std::pair<int, const char*> statusOf(const TransferResult& result);

// The steps the controller holds that differ from the program sent.
std::vector<Mismatch> compareSteps(const StepProgram& sent, const StepProgram& held);

}  // namespace quintava::cli
