#pragma once
// One attempt of a job on a port, as a record of what came of it: a job tried again keeps one for
// each attempt, in order, so that a log can say what each attempt did. A plain struct.
#include <chrono>
#include <string>
#include <vector>

#include "jobs/job_outcome.h"

namespace quintava::jobs {

// A step the controller holds otherwise than it was sent (steps count from 1).
struct Mismatch {
  int step = 0;
  int sentOutputs = 0, sentDelay = 0;
  int heldOutputs = 0, heldDelay = 0;
};

struct AttemptRecord {
  int attempt = 1;  // 1 for the first
  JobOutcome outcome = JobOutcome::Ok;
  int signal = 0;   // Interrupted or Partial: the signal that stopped it
  std::string message;
  double seconds = 0;  // this attempt's own time
  std::vector<Mismatch> mismatches;
  std::string fingerprint;  // of what the controller held, once it was read; else empty
  std::chrono::system_clock::time_point ended{};  // when it ended, as a log gives it
};

}  // namespace quintava::jobs
