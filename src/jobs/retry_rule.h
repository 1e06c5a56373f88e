#pragma once
// Which outcomes a job tries again: those of a failed communication (no reply, a wrong reply, a sum
// that differs, the device gone or fallen silent, a read-back that failed), which a flaky link
// explains. What the controller itself reports (an EEPROM failure, a difference), a port that
// cannot be opened, a file, and a stop are final.
#include <string>

#include "jobs/job_outcome.h"

namespace quintava::jobs {

bool retryable(JobOutcome outcome);

// "written and verified, 3 steps" as "written and verified (attempt 2 of 3), 3 steps": the attempt
// after the first clause of what went well, and at the end of a failure's words.
std::string withAttempt(const std::string& message, JobOutcome outcome, int attempt, int attempts);

}  // namespace quintava::jobs
