#include "cli/job.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "cli/program_table.h"
#include "device/protocol.h"
#include "device/serial_line.h"
#include "device/transactions.h"
#include "files/program_file_io.h"

namespace quintava::cli {

namespace {

// The line as the transactions use it, counting the bytes for the progress line.
class CountingLine final : public ByteLine {
 public:
  CountingLine(SerialLine& line, Progress& progress) : line_(line), progress_(progress) {}
  bool lineReady() override { return line_.lineReady(); }
  std::uint16_t lineSend(std::uint16_t value) override {
    ++progress_.bytes;
    return line_.lineSend(value);
  }
  int lineReceive() override {
    ++progress_.bytes;
    return line_.lineReceive();
  }
  void lineDrain() override { line_.lineDrain(); }
  void beginTransaction(std::string_view name, std::chrono::milliseconds budget) override {
    line_.beginTransaction(name, budget);
  }
  void endTransaction(std::string_view outcome) override { line_.endTransaction(outcome); }

 private:
  SerialLine& line_;
  Progress& progress_;
};

// The progress line counts the bytes of each exchange.
constexpr int kSettingsBytes = static_cast<int>(kSettingsWireBytes);
constexpr int kDownloadBytes = static_cast<int>(kDownloadWireBytes);
constexpr int kReadBytes = static_cast<int>(kReadWireBytes);

struct Failure {
  int status;
  const char* word;
  const char* text;  // the program's own message, its lines joined
};

Failure failureOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::EepromError: return {kEeprom, "eeprom", "EEPROM write error !"};
    case Outcome::DownloadChecksumError:
    case Outcome::ReadChecksumError: return {kSum, "checksum", "Checksum error !"};
    case Outcome::NoMessage: return {kCommunication, "odd-reply", "The controller gave an odd reply to the settings."};
    default: return {kCommunication, "communication", "Communication error ! Check the connect !"};
  }
}

bool succeeded(Outcome outcome) { return outcome == Outcome::Success || outcome == Outcome::ReadComplete; }

}  // namespace

std::string progressText(const Progress& p) {
  const int bytes = p.bytes, total = p.total;
  const std::string counted = std::to_string(std::min(bytes, total)) + " of " + std::to_string(total) + " bytes";
  switch (p.phase) {
    case Progress::Download: {
      // Command and header first, then five blocks of 20 bytes, each with its sum and status.
      const int block = std::clamp((bytes - 23) / 22 + 1, 1, kStepBlocks);
      return bytes < 23 ? "header, " + counted : "block " + std::to_string(block) + " of 5, " + counted;
    }
    case Progress::Verify: return "verify, " + counted;
    case Progress::Read: return "read, " + counted;
    case Progress::Settings: return "settings, " + counted;
  }
  return counted;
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
  SerialLine line;
  if (port.index >= 0) line.setPortIndex(port.index);
  else line.useDevice(port.device);
  TransferObserver quiet;
  CountingLine counted(line, progress);

  const auto finish = [&](int status, const std::string& word, const std::string& message) {
    result.status = status;
    result.outcome = word;
    result.message = message;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
  };
  // A failed exchange on a line that never opened is the port's fault, with its cause and hint.
  const auto failed = [&](Outcome outcome) {
    if (!line.isOpen() && line.lastOpenFailure()) {
      result.openFailure = line.lastOpenFailure();
      const OpenFailure& f = *result.openFailure;
      return finish(kPortUnusable, "port", "Cannot open " + f.device + ": " + f.reason + ". " + f.hint);
    }
    const Failure f = failureOf(outcome);
    return finish(f.status, f.word, f.text);
  };

  const auto verifyAgainst = [&](const char* done) {
    progress.begin(Progress::Verify, kReadBytes);
    StepProgram held = job.program;
    const Outcome read = readProgram(counted, held, quiet);
    if (!succeeded(read)) return failed(read);
    result.mismatches = compareSteps(job.program, held);
    if (!result.mismatches.empty())
      return finish(kDiffers, "differs",
                    std::to_string(result.mismatches.size()) + " of 50 steps differ from the program");
    return finish(kOk, "ok", std::string(done) + ", " + stepsText(kMaxSteps));
  };

  switch (job.action) {
    case Action::Settings: {
      progress.begin(Progress::Settings, kSettingsBytes);
      const Outcome sent = sendSettings(counted, job.settings);
      if (!succeeded(sent)) return failed(sent);
      char text[48];
      std::snprintf(text, sizeof text, "settings sent (0x%02X)", settingsByteOf(job.settings));
      return finish(kOk, "ok", text);
    }
    case Action::Write: {
      progress.begin(Progress::Download, kDownloadBytes);
      const Outcome written = downloadProgram(counted, job.settings, job.program, quiet);
      if (!succeeded(written)) return failed(written);
      if (!job.verify) return finish(kOk, "ok", "written, " + stepsText(kMaxSteps));
      return verifyAgainst("written and verified");
    }
    case Action::Verify:
      return verifyAgainst("verified");
    case Action::Read: {
      progress.begin(Progress::Read, kReadBytes);
      StepProgram read = job.program;
      const Outcome got = readProgram(counted, read, quiet);
      if (!succeeded(got)) return failed(got);
      read.programLength = static_cast<std::int16_t>(job.readLength);
      if (saveProgramTo(job.outFile, read) != SaveOutcome::Saved)
        return finish(kBadFile, "file", "Save error ! " + job.outFile + " cannot be written");
      return finish(kOk, "ok", "read " + stepsText(kMaxSteps) + " into " + job.outFile);
    }
  }
  return finish(kUsage, "usage", "nothing to do");
}

}  // namespace quintava::cli
