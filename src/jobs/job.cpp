#include "jobs/job.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "device/line_cancel.h"
#include "device/protocol.h"
#include "device/serial_line.h"
#include "device/transactions.h"
#include "device/transfer_result.h"
#include "device/transfer_text.h"
#include "files/durable_file.h"
#include "files/program_file.h"
#include "files/program_file_io.h"
#include "jobs/retry_rule.h"
#include "jobs/write_backup.h"
#include "model/changed_steps.h"
#include "model/held_step.h"
#include "model/program_fingerprint.h"
#include "model/running_time.h"

namespace quintava::jobs {

namespace {

// The progress line's view of each exchange, told by the transactions themselves, and passed on
// to the caller's own observer.
class ProgressObserver final : public TransferObserver {
 public:
  ProgressObserver(Progress& progress, TransferObserver* also) : progress_(progress), also_(also) {}
  void transferBegins() override {
    if (also_) also_->transferBegins();
  }
  void transferEnds() override {
    if (also_) also_->transferEnds();
  }
  void progress(const TransferProgress& now) override {
    progress_.total = static_cast<int>(now.total);
    progress_.block = now.block;
    progress_.bytes = static_cast<int>(now.bytes);
    recordBytes_ = now.recordBytes;
    if (also_) also_->progress(now);
  }
  // The exchange that just ran got bytes of its records to the controller: stopped, it left it
  // holding part of them. Before any, the controller holds what it held.
  bool recordsReached() const { return recordBytes_ > 0; }

 private:
  Progress& progress_;
  TransferObserver* also_;
  std::size_t recordBytes_ = 0;
};

}  // namespace

const char* actionName(Action action) {
  switch (action) {
    case Action::Write: return "write";
    case Action::Verify: return "verify";
    case Action::Read: return "read";
    case Action::Settings: return "settings";
  }
  return "?";
}

std::vector<Mismatch> compareSteps(const StepProgram& sent, const StepProgram& held) {
  std::vector<Mismatch> found;
  for (int i = 0; i < kMaxSteps; ++i) {
    const HeldStep wire = heldStep(sent, i);
    const auto s = static_cast<std::size_t>(i);
    if (wire.mask != held.stepOutputs[s] || wire.delay != held.stepDelays[s])
      found.push_back({i + 1, wire.mask, wire.delay, held.stepOutputs[s], held.stepDelays[s]});
  }
  return found;
}

namespace {

// One job on a line, from its first exchange to the result, a method a phase.
class JobRun {
 public:
  JobRun(const Job& job, SerialLine& line, Progress& progress, TransferObserver* also, WriteBackup* backup = nullptr)
      : job_(job), progress_(progress), observer_(progress, also), line_(line), backup_(backup), start_(Clock::now()) {
    result_.action = job.action;
  }

  JobResult run() {
    if (stopAsked()) return stopped(JobOutcome::Interrupted, "not started: unchanged");
    switch (job_.action) {
      case Action::Settings: return sendTheSettings();
      case Action::Write: return write();
      case Action::Verify:
        return verifyAgainst("verified: all " + std::to_string(kMaxSteps) + " steps match", false);
      case Action::Read: break;
    }
    return read();
  }

 private:
  using Clock = std::chrono::steady_clock;

  JobResult sendTheSettings() {
    progress_.begin(Progress::Settings);
    const Outcome sent = exchanged(sendSettings(line_, job_.settings, observer_));
    if (stoppedNow())
      return observer_.recordsReached() ? stopped(JobOutcome::Partial, "settings stopped half sent: send them again")
                                        : stopped(JobOutcome::Interrupted, "stopped before the settings were sent: unchanged");
    if (sent != Outcome::Stored) return failed();
    char text[48];
    std::snprintf(text, sizeof text, "settings sent (0x%02X)", settingsByteOf(job_.settings));
    return finish(JobOutcome::Ok, text);
  }

  JobResult write() {
    if (backup_ && !backup_->file) {
      progress_.phases = job_.verify ? 3 : 2;
      if (auto refused = takeBackup()) return *refused;
    } else if (job_.verify) {
      progress_.phases = 2;
    }
    if (!backup_) return writeAndVerify();
    // What the controller held, and what became of it.
    JobResult r = writeAndVerify();
    r.backupFile = *backup_->file;
    if (r.ok()) {
      r.changedSteps = changedSteps(backup_->held, job_.program);
      r.message += "; " + changedStepsText(*r.changedSteps) + "; backup " + *backup_->file;
    } else {
      r.message += "; what it held is in " + *backup_->file;
    }
    return r;
  }

  // The controller's 50 steps into the backup folder before a byte of the program is sent; the
  // refusal when they cannot be read or kept.
  std::optional<JobResult> takeBackup() {
    progress_.begin(Progress::Read);
    StepProgram held;
    initStepProgram(held);
    const Outcome got = exchanged(readProgram(line_, held, observer_));
    if (stoppedNow()) return stopped(JobOutcome::Interrupted, "backup stopped, nothing written: unchanged");
    if (got != Outcome::ReadComplete) {
      JobResult r = failed();
      r.message = "no backup, nothing written: " + r.message;
      return r;
    }
    held.programLength = kMaxSteps;  // the controller does not report its length
    const auto kept = keepBackup(backup_->folder, backup_->portName, held, std::chrono::system_clock::now());
    if (!kept)
      return finish(JobOutcome::File, "no backup, nothing written: Save error ! " + backup_->folder + ": " + kept.errorText());
    backup_->file = *kept;
    backup_->held = held;
    if (stopAsked()) return stopped(JobOutcome::Interrupted, "backup in " + *kept + ", nothing written: interrupted");
    return std::nullopt;
  }

  JobResult writeAndVerify() {
    progress_.begin(Progress::Download);
    const Outcome written = exchanged(downloadProgram(line_, job_.settings, job_.program, observer_));
    if (stoppedNow())
      return observer_.recordsReached() ? stopped(JobOutcome::Partial, "holds a partial program: write it again")
                                        : stopped(JobOutcome::Interrupted, "stopped before the program was sent: unchanged");
    if (written != Outcome::Stored) return failed();
    const std::string length = stepsText(job_.program.programLength);
    if (!job_.verify) return finish(JobOutcome::Ok, "written, " + length);
    if (stopAsked()) return stopped(JobOutcome::Interrupted, "written, not verified: interrupted");
    return verifyAgainst("written and verified, " + length, true);
  }

  // Reads the program back and compares it; `stored`: a write just put it there.
  JobResult verifyAgainst(const std::string& done, bool stored) {
    progress_.begin(Progress::Verify);
    StepProgram held = job_.program;
    const Outcome read = exchanged(readProgram(line_, held, observer_));
    if (read != Outcome::ReadComplete) {
      if (stoppedNow()) return stopped(JobOutcome::Interrupted, stored ? "written, not verified: stopped" : "verify stopped");
      if (!stored) return failed();
      // The program is on the controller: a script must be able to tell that from a failed write.
      return finish(JobOutcome::NotVerified, "stored, not verified: " + words());
    }
    const std::uint32_t heldPrint = programFingerprint(held);
    result_.fingerprint = fingerprintText(heldPrint);
    if (job_.fingerprint) {
      if (heldPrint != *job_.fingerprint)
        return finish(JobOutcome::Differs,
                      "the controller holds fingerprint " + result_.fingerprint + ", not " + fingerprintText(*job_.fingerprint));
    } else {
      result_.mismatches = compareSteps(job_.program, held);
      if (!result_.mismatches.empty())
        return finish(JobOutcome::Differs,
                      std::to_string(result_.mismatches.size()) + " of " + std::to_string(kMaxSteps) +
                          " steps differ from the program");
    }
    return finish(JobOutcome::Ok,
                  done + (job_.fingerprint ? " fingerprint " : ", fingerprint ") + result_.fingerprint +
                      (stored ? "" : " (the controller reports neither its length nor its settings)"));
  }

  JobResult read() {
    progress_.begin(Progress::Read);
    StepProgram read = job_.program;
    const Outcome got = exchanged(readProgram(line_, read, observer_));
    if (stoppedNow()) return stopped(JobOutcome::Interrupted, "read stopped: " + job_.outFile + " not written");
    if (got != Outcome::ReadComplete) return failed();
    read.programLength = static_cast<std::int16_t>(job_.readLength);
    result_.fingerprint = fingerprintText(programFingerprint(read));
    const std::string what = "read " + stepsText(job_.readLength);
    const std::string print = ", fingerprint " + result_.fingerprint;
    if (job_.outFile.empty()) {
      result_.program = read;
      return finish(JobOutcome::Ok, what + print);
    }
    if (job_.outFile == "-") {
      result_.programBytes = programFileBytes(read).value_or("");
      return finish(JobOutcome::Ok, what + " to standard output" + print);
    }
    if (const auto saved = saveProgramTo(job_.outFile, read); !saved)
      return finish(JobOutcome::File, "Save error ! " + job_.outFile + ": " + saved.errorText());
    return finish(JobOutcome::Ok, what + " into " + job_.outFile + print);
  }

  JobResult finish(JobOutcome outcome, const std::string& message) {
    progress_.phase = Progress::Done;
    result_.outcome = outcome;
    result_.message = message;
    result_.seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    return result_;
  }
  JobResult stopped(JobOutcome outcome, const std::string& message) {
    result_.signal = job_.stop->signal.load();
    return finish(outcome, message);
  }
  Outcome exchanged(Outcome outcome) {
    result_.exchange = resultOf(outcome, line_);
    return outcome;
  }
  // A failed exchange in the words both front ends use.
  JobResult failed() {
    const TransferResult& r = result_.exchange;
    if (r.line == LineState::OpenFailed) {
      result_.openFailure = r.openFailure;
      return finish(JobOutcome::Port, openFailureSentence(*r.openFailure));
    }
    return finish(outcomeOf(r), oneLine(transferText(r).lines));
  }
  std::string words() const { return oneLine(transferText(result_.exchange).lines); }
  bool stoppedNow() const { return job_.stop && job_.stop->immediate(); }
  bool stopAsked() const { return job_.stop && job_.stop->requested(); }

  const Job& job_;
  Progress& progress_;
  ProgressObserver observer_;
  SerialLine& line_;
  WriteBackup* backup_;  // write: the backup asked for, kept across attempts; null: none
  Clock::time_point start_;
  JobResult result_;
};

}  // namespace

namespace {

// How long a device that went away is waited for: an adapter plugged back or reset comes back
// within a few seconds.
constexpr std::chrono::milliseconds kComeBackWait{5000};
constexpr std::chrono::milliseconds kComeBackPoll{100};

AttemptRecord recordOf(const JobResult& r, int attempt, double seconds) {
  return {attempt, r.outcome, r.signal, r.message, seconds, r.mismatches, r.fingerprint, std::chrono::system_clock::now()};
}

// Before another attempt: a device that went away is opened again once it is back. A controller
// left inside a record is brought back to waiting for a command by the next exchange itself, which
// fills what it left open when its command is not answered as a command.
void readyForAnother(SerialLine& line, const Job& job) {
  const auto giveUp = std::chrono::steady_clock::now() + kComeBackWait;
  const auto stopAsked = [&] { return job.stop && job.stop->requested(); };
  while (!line.lineReady() && !stopAsked() && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(kComeBackPoll);
}

}  // namespace

JobResult runJob(const Job& job, const PortTarget& port, Progress& progress) {
  SerialLine line(job.trace);
  if (port.index >= 0) line.setPortIndex(port.index);
  else line.useDevice(port.device, job.console);
  if (job.stop) line.setCancel(job.stop->cancel);
  line.setReceiveBudget(job.receiveBudget);
  const int allowed = 1 + std::max(0, job.retries);
  const auto start = std::chrono::steady_clock::now();
  std::vector<AttemptRecord> attempts;
  JobResult result;
  std::optional<WriteBackup> backup;
  if (job.action == Action::Write && !job.backupFolder.empty()) backup = WriteBackup{job.backupFolder, port.name, {}, {}};
  const auto stopAsked = [&] { return job.stop && job.stop->requested(); };
  for (int attempt = 1;; ++attempt) {
    result = JobRun(job, line, progress, nullptr, backup ? &*backup : nullptr).run();
    if (attempt > 1) result.message = withAttempt(result.message, result.outcome, attempt, allowed);
    attempts.push_back(recordOf(result, attempt, result.seconds));
    if (job.attemptEnded) job.attemptEnded(port, attempts.back());
    result.attempt = attempt;
    if (attempt == allowed || !retryable(result.outcome) || stopAsked()) break;
    line.note("attempt " + std::to_string(attempt + 1) + " of " + std::to_string(allowed) + " after: " + result.message);
    // A stop while the device is awaited leaves the failed attempt's words: another would say
    // "unchanged" of a controller that may hold part of a program.
    readyForAnother(line, job);
    if (stopAsked()) break;
    progress.phase = Progress::Waiting;
    progress.finished = 0;
  }
  result.port = port;
  result.attemptsAllowed = allowed;
  result.attempts = std::move(attempts);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

JobResult runJobOn(const Job& job, SerialLine& line, TransferObserver& watch) {
  Progress progress;
  return JobRun(job, line, progress, &watch).run();
}

}  // namespace quintava::jobs
