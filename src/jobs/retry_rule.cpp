/*
 * Sorts outcomes into those worth another attempt and final ones, and puts the attempt's number
 * into a message. Neither function counts attempts or waits; that is left to the caller.
 */
#include "jobs/retry_rule.h"

#include <algorithm>

namespace quintava::jobs {

bool retryable(JobOutcome outcome) {
  switch (outcome) {
    case JobOutcome::WentAway:
    case JobOutcome::NoReply:
    case JobOutcome::OddReply:
    case JobOutcome::NotSent:
    case JobOutcome::Communication:
    case JobOutcome::Checksum:
    case JobOutcome::NotVerified: return true;
    case JobOutcome::Ok:
    case JobOutcome::Port:
    case JobOutcome::Eeprom:
    case JobOutcome::Differs:
    case JobOutcome::File:
    case JobOutcome::Interrupted:
    case JobOutcome::Partial: return false;
  }
  return false;
}

std::string withAttempt(const std::string& message, JobOutcome outcome, int attempt, int attempts) {
  const std::string note = " (attempt " + std::to_string(attempt) + " of " + std::to_string(attempts) + ")";
  // find returns npos, the largest size_t, for a separator that is absent, so min picks the
  // earlier of those present and gives npos only when there is neither.
  const std::size_t clause = std::min(message.find(", "), message.find(": "));
  if (outcome != JobOutcome::Ok || clause == std::string::npos) return message + note;
  return message.substr(0, clause) + note + message.substr(clause);
}

}  // namespace quintava::jobs
