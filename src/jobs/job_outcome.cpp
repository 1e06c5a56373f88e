/*
 * Gives each outcome its word for scripts and sorts a failed exchange into an outcome. Both
 * functions are switches without state. outcomeOf has no path to Ok, so success has to be settled
 * before it is called.
 */
#include "jobs/job_outcome.h"

namespace quintava::jobs {

const char* outcomeWord(JobOutcome outcome) {
  switch (outcome) {
    case JobOutcome::Ok: return "ok";
    case JobOutcome::Port: return "port";
    case JobOutcome::WentAway: return "went-away";
    case JobOutcome::NoReply: return "no-reply";
    case JobOutcome::OddReply: return "odd-reply";
    case JobOutcome::NotSent: return "not-sent";
    case JobOutcome::Communication: return "communication";
    case JobOutcome::Eeprom: return "eeprom";
    case JobOutcome::Checksum: return "checksum";
    case JobOutcome::Differs: return "differs";
    case JobOutcome::NotVerified: return "not-verified";
    case JobOutcome::File: return "file";
    case JobOutcome::Interrupted: return "interrupted";
    case JobOutcome::Partial: return "partial";
  }
  // With no default above, a compiler can warn of an enumerator without a word; this return serves
  // a value outside the enum.
  return "?";
}

JobOutcome outcomeOf(const TransferResult& r) {
  switch (r.line) {
    case LineState::OpenFailed: return JobOutcome::Port;
    case LineState::WentAway: return JobOutcome::WentAway;
    case LineState::FellSilent: return JobOutcome::NoReply;
    case LineState::Open: break;
  }
  // Reached only while the line is still open: a checksum error on a line that fell silent has
  // already become NoReply. An outcome not listed here counts as Communication.
  switch (r.outcome) {
    case Outcome::EepromError: return JobOutcome::Eeprom;
    case Outcome::DownloadChecksumError:
    case Outcome::ReadChecksumError: return JobOutcome::Checksum;
    case Outcome::OddSettingsReply: return JobOutcome::OddReply;
    case Outcome::NotSent: return JobOutcome::NotSent;
    default: return JobOutcome::Communication;
  }
}

}  // namespace quintava::jobs
