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
  }

 private:
  Progress& progress_;
};

// The exit status and the word for scripts of a failed exchange; the words a person reads come
// from the table both front ends share.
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
    default: return {kCommunication, "communication"};
  }
}

}  // namespace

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

std::string progressText(const Progress& p) {
  const int bytes = p.bytes, total = p.total;
  const std::string counted = std::to_string(std::min(bytes, total)) + " of " + std::to_string(total) + " bytes";
  switch (p.phase) {
    case Progress::Download:
      return p.block == 0 ? "download, header, " + counted
                          : "download, block " + std::to_string(p.block) + " of " + std::to_string(kStepBlocks) +
                                ", " + counted;
    case Progress::Verify: return "verify, " + counted;
    case Progress::Read: return "read, " + counted;
    case Progress::Settings: return "settings, " + counted;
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

JobResult runJob(const Job& job, const PortTarget& port, Progress& progress) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  JobResult result;
  result.port = port;
  result.action = job.action;
  SerialLine line(job.trace);
  if (port.index >= 0) line.setPortIndex(port.index);
  else line.useDevice(port.device);
  const StopRequest* stop = job.stop;
  if (stop) line.setCancel(stop->cancel);
  ProgressObserver observer(progress);

  const auto finish = [&](int status, const std::string& word, const std::string& message) {
    progress.phase = Progress::Done;
    result.status = status;
    result.outcome = word;
    result.message = message;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
  };
  const auto stopped = [&](const std::string& word, const std::string& message) {
    return finish(128 + stop->signal.load(), word, message);
  };
  const auto failed = [&](Outcome outcome) {
    const TransferResult r = resultOf(outcome, line);
    if (r.line == LineState::OpenFailed) {
      result.openFailure = r.openFailure;
      return finish(kPortUnusable, "port", openFailureSentence(*r.openFailure));
    }
    const auto [status, word] = statusOf(r);
    return finish(status, word, oneLine(transferText(r).lines));
  };
  const auto stoppedNow = [&] { return stop && stop->immediate(); };
  const auto stopAsked = [&] { return stop && stop->requested(); };

  const std::string length = stepsText(job.program.programLength);
  // Reads the program back: "verified" and the like on success.
  const auto verifyAgainst = [&](const std::string& done, bool stored) {
    progress.begin(Progress::Verify);
    StepProgram held = job.program;
    const Outcome read = readProgram(line, held, observer);
    if (read != Outcome::ReadComplete) {
      if (stoppedNow()) return stopped("interrupted", stored ? "written, not verified: stopped" : "verify stopped");
      if (!stored) return failed(read);
      // The program is on the controller: a script must be able to tell that from a failed write.
      const TransferResult r = resultOf(read, line);
      return finish(kNotVerified, "not-verified", "stored, not verified: " + oneLine(transferText(r).lines));
    }
    result.mismatches = compareSteps(job.program, held);
    if (!result.mismatches.empty())
      return finish(kDiffers, "differs",
                    std::to_string(result.mismatches.size()) + " of 50 steps differ from the program");
    return finish(kOk, "ok", done);
  };

  if (stopAsked()) return stopped("interrupted", "not started: unchanged");
  switch (job.action) {
    case Action::Settings: {
      progress.begin(Progress::Settings);
      const Outcome sent = sendSettings(line, job.settings, observer);
      if (stoppedNow()) return stopped("partial", "settings stopped half sent: send them again");
      if (sent != Outcome::Success) return failed(sent);
      char text[48];
      std::snprintf(text, sizeof text, "settings sent (0x%02X)", settingsByteOf(job.settings));
      return finish(kOk, "ok", text);
    }
    case Action::Write: {
      progress.begin(Progress::Download);
      const Outcome written = downloadProgram(line, job.settings, job.program, observer);
      if (stoppedNow()) return stopped("partial", "holds a partial program: write it again");
      if (written != Outcome::Success) return failed(written);
      if (!job.verify) return finish(kOk, "ok", "written, " + length);
      if (stopAsked()) return stopped("interrupted", "written, not verified: interrupted");
      return verifyAgainst("written and verified, " + length, true);
    }
    case Action::Verify:
      return verifyAgainst(
          "verified: all 50 steps match (the controller reports neither its length nor its settings)", false);
    case Action::Read: {
      progress.begin(Progress::Read);
      StepProgram read = job.program;
      const Outcome got = readProgram(line, read, observer);
      if (stoppedNow()) return stopped("interrupted", "read stopped: " + job.outFile + " not written");
      if (got != Outcome::ReadComplete) return failed(got);
      read.programLength = static_cast<std::int16_t>(job.readLength);
      const std::string what = "read " + stepsText(job.readLength);
      if (job.outFile == "-") {
        result.programBytes = programFileBytes(read).value_or("");
        return finish(kOk, "ok", what + " to standard output");
      }
      if (const auto saved = saveProgramTo(job.outFile, read); !saved)
        return finish(kBadFile, "file", "Save error ! " + job.outFile + ": " + saved.errorText());
      return finish(kOk, "ok", what + " into " + job.outFile);
    }
  }
  return finish(kUsage, "usage", "nothing to do");
}

}  // namespace quintava::cli
