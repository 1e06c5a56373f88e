/*
 * Carries one command through on one port and turns what happened into a JobResult. run() picks
 * the method for the action; that method announces its phase with Progress::begin, runs an
 * exchange over the job's one SerialLine and sorts the end into stopped, failed or done. A write
 * goes on to verifyAgainst for a second exchange when asked. All paths end in finish, directly or
 * through stopped or failed, so phase, status, words and elapsed time are set in one place.
 */
#include "cli/job.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "cli/program_table.h"
#include "device/line_cancel.h"
#include "device/protocol.h"
#include "device/serial_line.h"
#include "device/transactions.h"
#include "device/transfer_result.h"
#include "device/transfer_text.h"
#include "files/durable_file.h"
#include "files/program_file.h"
#include "files/program_file_io.h"
#include "model/program_fingerprint.h"

namespace quintava::cli {

namespace {

// The progress line's view of each exchange, told by the transactions themselves.
class ProgressObserver final : public TransferObserver {
 public:
  explicit ProgressObserver(Progress& progress) : progress_(progress) {}
  void progress(const TransferProgress& now) override {
    progress_.total = static_cast<int>(now.total);
    progress_.block = now.block;
    progress_.bytes = static_cast<int>(now.bytes);
    recordBytes_ = now.recordBytes;
  }
  // The exchange that just ran got bytes of its records to the controller: stopped, it left it
  // holding part of them. Before any, the controller holds what it held.
  bool recordsReached() const { return recordBytes_ > 0; }

 private:
  Progress& progress_;
  // Overwritten by each report and not cleared between exchanges, so recordsReached must be asked
  // right after the exchange it is about, as the two sending methods do.
  std::size_t recordBytes_ = 0;
};

}  // namespace

// The line's state outranks the exchange's outcome: a ReadChecksumError on a line that went away
// is kCommunication, "went-away", and becomes kSum only while the line is still open. Call it for
// failed exchanges only, since the default would turn a success into "communication" too.
std::pair<int, const char*> statusOf(const TransferResult& r) {
  switch (r.line) {
    case LineState::OpenFailed: return {kPortUnusable, "port"};
    case LineState::WentAway: return {kCommunication, "went-away"};
    case LineState::FellSilent: return {kCommunication, "no-reply"};
    case LineState::Open: break;
  }
  switch (r.outcome) {
    case Outcome::EepromError: return {kEeprom, "eeprom"};
    case Outcome::DownloadChecksumError:
    case Outcome::ReadChecksumError: return {kSum, "checksum"};
    case Outcome::OddSettingsReply: return {kCommunication, "odd-reply"};
    case Outcome::NotSent: return {kCommunication, "not-sent"};
    default: return {kCommunication, "communication"};
  }
}

// Defined here because job.h only forward-declares LineCancel. Without a cancel object a stop is
// never immediate, whatever `signal` holds.
bool StopRequest::immediate() const { return cancel != nullptr && cancel->cancelled(); }

const char* phaseName(int phase) {
  switch (phase) {
    case Progress::Waiting: return "waiting";
    case Progress::Settings: return "settings";
    case Progress::Download: return "download";
    case Progress::Verify: return "verify";
    case Progress::Read: return "read";
    case Progress::Done: return "done";
  }
  return "?";
}

// Each exchange weighs the same. With 2 phases, 67 of 133 bytes of the download give 100 * 67 /
// 133 = 50, then (0 + 50) / 2 = 25; once verify begins, finished is 1 and the result starts at
// (100 + 0) / 2 = 50. A total of 0, before the first report, counts as no progress.
int wholePercent(const Progress& p) {
  if (p.phase == Progress::Done) return 100;
  const int phases = std::max(1, p.phases.load());
  const int total = p.total;
  const int inPhase = total > 0 ? std::min(100, 100 * p.bytes / total) : 0;
  return std::min(100, (100 * p.finished + inPhase) / phases);
}

std::string progressText(const Progress& p) {
  // Each counter is atomic by itself but they are not updated together, so a reader can catch a
  // new byte count beside an old total. Reading each once and capping bytes at total keeps the
  // text from saying more than the whole.
  const int bytes = p.bytes, total = p.total;
  const std::string counted = std::to_string(std::min(bytes, total)) + " of " + std::to_string(total) + " bytes";
  switch (p.phase) {
    case Progress::Download:
      return p.block == 0 ? "download, header, " + counted
                          : "download, block " + std::to_string(p.block) + " of " + std::to_string(kStepBlocks) +
                                ", " + counted;
    case Progress::Verify:
    case Progress::Read:
    case Progress::Settings: return std::string(phaseName(p.phase)) + ", " + counted;
    default: return phaseName(p.phase);
  }
}

const char* actionName(Action action) {
  switch (action) {
    case Action::Write: return "write";
    case Action::Verify: return "verify";
    case Action::Read: return "read";
    case Action::Settings: return "settings";
  }
  return "?";
}

// Goes through all kMaxSteps steps, not just the first programLength, so a difference past the
// program's end counts too. Outputs are cut to their low byte before comparing: 0x1FF sent matches
// 0xFF held.
std::vector<Mismatch> compareSteps(const StepProgram& sent, const StepProgram& held) {
  std::vector<Mismatch> found;
  for (int i = 0; i < kMaxSteps; ++i) {
    // What the download puts on the wire for the step, as a read brings it back.
    const int outputs = sent.stepOutputs[i] & 0xFF;
    const int delay = delayInRange(static_cast<std::uint8_t>(sent.stepDelays[i] & 0xFF));
    if (outputs != held.stepOutputs[i] || delay != held.stepDelays[i])
      found.push_back({i + 1, outputs, delay, held.stepOutputs[i], held.stepDelays[i]});
  }
  return found;
}

namespace {

// One job on one port, from the line's opening to the result, a method a phase.
class JobRun {
 public:
  JobRun(const Job& job, const PortTarget& port, Progress& progress)
      : job_(job), progress_(progress), observer_(progress), line_(job.trace), start_(Clock::now()) {
    result_.port = port;
    result_.action = job.action;
    // An index of 0 or more selects a numbered port; a negative one means a device path, and the
    // console permission is passed on only there.
    if (port.index >= 0) line_.setPortIndex(port.index);
    else line_.useDevice(port.device, job.console);
    if (job.stop) line_.setCancel(job.stop->cancel);
  }

  JobResult run() {
    if (stopAsked()) return stopped("interrupted", "not started: unchanged");
    switch (job_.action) {
      case Action::Settings: return sendTheSettings();
      case Action::Write: return write();
      case Action::Verify:
        return verifyAgainst("verified: all 50 steps match", false);
      case Action::Read: return read();
    }
    return finish(kUsage, "usage", "nothing to do");
  }

 private:
  using Clock = std::chrono::steady_clock;

  JobResult sendTheSettings() {
    progress_.begin(Progress::Settings);
    const Outcome sent = sendSettings(line_, job_.settings, observer_);
    // Asked before the outcome, so that an exchange cut off by the second signal is reported as a
    // stop and not as a communication failure. Whether record bytes went out decides between
    // "partial" and "unchanged".
    if (stoppedNow())
      return observer_.recordsReached() ? stopped("partial", "settings stopped half sent: send them again")
                                        : stopped("interrupted", "stopped before the settings were sent: unchanged");
    if (sent != Outcome::Success) return failed(sent);
    char text[48];
    std::snprintf(text, sizeof text, "settings sent (0x%02X)", settingsByteOf(job_.settings));
    return finish(kOk, "ok", text);
  }

  JobResult write() {
    // Set before the first begin, so that a progress line counts the finished download as half of
    // the job from the start.
    if (job_.verify) progress_.phases = 2;
    progress_.begin(Progress::Download);
    const Outcome written = downloadProgram(line_, job_.settings, job_.program, observer_);
    if (stoppedNow())
      return observer_.recordsReached() ? stopped("partial", "holds a partial program: write it again")
                                        : stopped("interrupted", "stopped before the program was sent: unchanged");
    if (written != Outcome::Success) return failed(written);
    const std::string length = stepsText(job_.program.programLength);
    if (!job_.verify) return finish(kOk, "ok", "written, " + length);
    // A first signal lets the download finish but starts no new exchange, so the job ends here
    // with the program stored and the signal's status.
    if (stopAsked()) return stopped("interrupted", "written, not verified: interrupted");
    return verifyAgainst("written and verified, " + length, true);
  }

  // Reads the program back and compares it; `stored`: a write just put it there.
  JobResult verifyAgainst(const std::string& done, bool stored) {
    progress_.begin(Progress::Verify);
    // Starts as a copy of the job's program, so whatever readProgram leaves alone keeps the job's
    // value.
    StepProgram held = job_.program;
    const Outcome read = readProgram(line_, held, observer_);
    if (read != Outcome::ReadComplete) {
      // A stop matters only when the read did not complete; a complete read is still compared.
      if (stoppedNow()) return stopped("interrupted", stored ? "written, not verified: stopped" : "verify stopped");
      if (!stored) return failed(read);
      // The program is on the controller: a script must be able to tell that from a failed write.
      return finish(kNotVerified, "not-verified", "stored, not verified: " + words(read));
    }
    const std::uint32_t heldPrint = programFingerprint(held);
    result_.fingerprint = fingerprintText(heldPrint);
    // A given fingerprint replaces the comparison by step, so `mismatches` stays empty even when
    // the result is "differs".
    if (job_.fingerprint) {
      if (heldPrint != *job_.fingerprint)
        return finish(kDiffers, "differs",
                      "the controller holds fingerprint " + result_.fingerprint + ", not " + fingerprintText(*job_.fingerprint));
    } else {
      result_.mismatches = compareSteps(job_.program, held);
      if (!result_.mismatches.empty())
        return finish(kDiffers, "differs",
                      std::to_string(result_.mismatches.size()) + " of 50 steps differ from the program");
    }
    // With a given fingerprint there is no comma, so that `done` runs on as "all 50 steps match
    // fingerprint ...".
    return finish(kOk, "ok",
                  done + (job_.fingerprint ? " fingerprint " : ", fingerprint ") + result_.fingerprint +
                      (stored ? "" : " (the controller reports neither its length nor its settings)"));
  }

  JobResult read() {
    progress_.begin(Progress::Read);
    StepProgram read = job_.program;
    const Outcome got = readProgram(line_, read, observer_);
    // Unlike in verifyAgainst, a stop wins here even over a complete read, and the output file is
    // left untouched.
    if (stoppedNow()) return stopped("interrupted", "read stopped: " + job_.outFile + " not written");
    if (got != Outcome::ReadComplete) return failed(got);
    // The length comes from the job, as the controller does not report it. It is set before the
    // fingerprint and the file are made from `read`.
    read.programLength = static_cast<std::int16_t>(job_.readLength);
    result_.fingerprint = fingerprintText(programFingerprint(read));
    const std::string what = "read " + stepsText(job_.readLength);
    const std::string print = ", fingerprint " + result_.fingerprint;
    if (job_.outFile == "-") {
      result_.programBytes = programFileBytes(read).value_or("");
      return finish(kOk, "ok", what + " to standard output" + print);
    }
    if (const auto saved = saveProgramTo(job_.outFile, read); !saved)
      return finish(kBadFile, "file", "Save error ! " + job_.outFile + ": " + saved.errorText());
    return finish(kOk, "ok", what + " into " + job_.outFile + print);
  }

  JobResult finish(int status, const std::string& word, const std::string& message) {
    // Done is set for failures and stops as well, so wholePercent then gives 100 whatever the
    // status.
    progress_.phase = Progress::Done;
    result_.status = status;
    result_.outcome = word;
    result_.message = message;
    result_.seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    return result_;
  }
  // Needs a non-null job_.stop; callers get here only after stoppedNow or stopAsked, which check
  // it.
  JobResult stopped(const std::string& word, const std::string& message) {
    return finish(128 + job_.stop->signal.load(), word, message);
  }
  // A failed exchange in the words both front ends use, with the command line's status.
  JobResult failed(Outcome outcome) {
    const TransferResult r = resultOf(outcome, line_);
    // Handled ahead of statusOf because an open failure has its own sentence and is kept in the
    // result. This relies on resultOf filling openFailure whenever the line is OpenFailed.
    if (r.line == LineState::OpenFailed) {
      result_.openFailure = r.openFailure;
      return finish(kPortUnusable, "port", openFailureSentence(*r.openFailure));
    }
    const auto [status, word] = statusOf(r);
    return finish(status, word, oneLine(transferText(r).lines));
  }
  std::string words(Outcome outcome) const { return oneLine(transferText(resultOf(outcome, line_)).lines); }
  bool stoppedNow() const { return job_.stop && job_.stop->immediate(); }
  bool stopAsked() const { return job_.stop && job_.stop->requested(); }

  const Job& job_;
  Progress& progress_;
  ProgressObserver observer_;
  SerialLine line_;
  Clock::time_point start_;
  JobResult result_;
};

}  // namespace

// Blocks until the job is over. JobRun keeps references to `job` and `progress`, so both must stay
// alive during the call; the result is returned as a copy.
JobResult runJob(const Job& job, const PortTarget& port, Progress& progress) {
  return JobRun(job, port, progress).run();
}

}  // namespace quintava::cli
