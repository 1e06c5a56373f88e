#pragma once
// One command on one port: the exchange, verified where asked, and what came of it, with the
// command line's own words and exit status.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/port_target.h"
#include "device/open_failure.h"
#include "model/device_settings.h"
#include "model/step_program.h"

namespace quintava::cli {

// Exit statuses; with several ports the largest one counts.
enum Status : int {
  kOk = 0, kUsage = 1, kBadFile = 2, kPortUnusable = 3, kCommunication = 4, kEeprom = 5, kSum = 6, kDiffers = 7,
};

enum class Action { Write, Verify, Read, Settings };
const char* actionName(Action action);

struct Job {
  Action action = Action::Write;
  StepProgram program;      // what is written or verified against
  DeviceSettings settings;  // for write and settings
  bool verify = true;       // write: read back and compare
  int readLength = kMaxSteps;
  std::string outFile;      // read: where the program goes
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
  std::string outcome;  // a short word for scripts: "ok", "communication", ...
  std::string message;  // the line a person reads
  double seconds = 0;
  std::vector<Mismatch> mismatches;
  std::optional<OpenFailure> openFailure;
};

// Bytes moved so far out of those the exchange moves in all, for a live progress line.
struct Progress {
  enum Phase { Settings, Download, Verify, Read };
  std::atomic<int> phase{Download};
  std::atomic<int> bytes{0};
  std::atomic<int> total{0};
  void begin(Phase p, int wireBytes) {
    phase = p;
    bytes = 0;
    total = wireBytes;
  }
};

// "block 3 of 5, 67 of 133 bytes" while a download runs, "verify, 40 of 103 bytes" and so on.
std::string progressText(const Progress& progress);

JobResult runJob(const Job& job, const PortTarget& port, Progress& progress);

// The steps the controller holds that differ from the program sent.
std::vector<Mismatch> compareSteps(const StepProgram& sent, const StepProgram& held);

}  // namespace quintava::cli
