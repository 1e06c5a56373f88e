// Fault soak: many transactions of random kinds through the program's serial line and transaction
// code, each against a freshly started simulated controller with a randomly chosen fault, some of
// them with the controller killed (and at times restarted) in the middle. Checks that each ends
// within its time bound with the outcome its fault implies, that a read that fails leaves the step
// program as it was, that a download that succeeds stored the program, and that open descriptors
// and resident memory at the end are what they were after the first ten.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "device/protocol.h"
#include "device/serial_line.h"
#include "device/transactions.h"
#include "measure.h"
#include "model/number_text.h"
#include "wire.h"

using namespace quintava;
using namespace quintava::bench;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

enum class Kind { Settings, Download, Read };
const char* kindName(Kind k) { return k == Kind::Settings ? "settings" : k == Kind::Download ? "download" : "read"; }

enum class Fault {
  None, Silent, WrongAck, FailSettings, OddSettingsReply, FailHeader, OddHeaderReply, FailBlock,
  BadBlockSum, BadStatus, SilentAfter, BadStreamSum, Killed, KilledRestarted, Dribble, LineChanged
};
const char* faultName(Fault f) {
  static const char* names[] = {"none", "silent", "wrong-ack", "fail-settings", "odd-settings-reply",
                                "fail-header", "odd-header-reply", "fail-block", "bad-block-sum",
                                "bad-status", "silent-after", "bad-stream-sum", "killed",
                                "killed+restarted", "dribble", "line-changed"};
  return names[static_cast<int>(f)];
}
constexpr int kFaultCount = 16;
// One reply byte every 1.8 s: in time for each byte, far too slow for the whole transaction.
constexpr int kDribbleMs = 1800;


struct Plan {
  Kind kind;
  Fault fault;
  int parameter = -1;  // block for the block faults, byte count for silent-after, ms for a kill
  sim::Faults faults;
};

Outcome succeeded(Kind k) { return k == Kind::Read ? Outcome::ReadComplete : Outcome::Stored; }

// The outcomes the plan allows: one, except where a kill lands at a moment the soak does not know.
std::set<Outcome> expected(const Plan& p) {
  const Kind k = p.kind;
  const Outcome ok = succeeded(k);
  switch (p.fault) {
    case Fault::None: return {ok};
    case Fault::Dribble: return {Outcome::CommunicationError};
    case Fault::LineChanged: return {ok};  // the line is set right again before the exchange
    case Fault::Silent: return {Outcome::CommunicationError};
    case Fault::WrongAck: return {Outcome::CommunicationError};
    case Fault::FailSettings: return {k == Kind::Settings ? Outcome::EepromError : ok};
    case Fault::OddSettingsReply: return {k == Kind::Settings ? Outcome::OddSettingsReply : ok};
    case Fault::FailHeader: return {k == Kind::Download ? Outcome::EepromError : ok};
    case Fault::OddHeaderReply: return {ok};  // the host goes on after any header reply but 'n'
    case Fault::FailBlock: return {k == Kind::Download ? Outcome::EepromError : ok};
    case Fault::BadBlockSum: return {k == Kind::Download ? Outcome::DownloadChecksumError : ok};
    case Fault::BadStatus: return {k == Kind::Download ? Outcome::CommunicationError : ok};
    case Fault::BadStreamSum: return {k == Kind::Read ? Outcome::ReadChecksumError : ok};
    case Fault::SilentAfter: {
      const int n = p.parameter;
      if (k == Kind::Settings) return {n >= 1 ? ok : Outcome::CommunicationError};
      if (k == Kind::Read)
        return {n >= 101 ? ok : n == 100 ? Outcome::ReadChecksumError : Outcome::CommunicationError};
      // Download replies: the header's, then sum and status of each block.
      if (n >= 11) return {ok};
      if (n == 0) return {Outcome::CommunicationError};
      return {(n % 2 == 1) ? Outcome::DownloadChecksumError : Outcome::CommunicationError};
    }
    case Fault::Killed:
    case Fault::KilledRestarted: {
      // Gone before, during or after the exchange: it failed where it stopped, or it was done.
      std::set<Outcome> any = {ok, Outcome::CommunicationError};
      if (k == Kind::Download) any.insert({Outcome::DownloadChecksumError, Outcome::EepromError});
      if (k == Kind::Read) any.insert(Outcome::ReadChecksumError);
      if (k == Kind::Settings) any.insert({Outcome::EepromError, Outcome::OddSettingsReply});
      return any;
    }
  }
  return {};
}

Plan choose(std::mt19937& rng) {
  Plan p;
  p.kind = static_cast<Kind>(rng() % 3);
  p.fault = static_cast<Fault>(rng() % kFaultCount);
  sim::Faults& f = p.faults;
  switch (p.fault) {
    case Fault::Silent: f.silent = true; break;
    case Fault::WrongAck: f.wrongAck = true; break;
    case Fault::FailSettings: f.failSettings = true; break;
    case Fault::OddSettingsReply: f.oddSettingsReply = true; break;
    case Fault::FailHeader: f.failHeader = true; break;
    case Fault::OddHeaderReply: f.oddHeaderReply = true; break;
    case Fault::FailBlock: f.failBlock = p.parameter = static_cast<int>(rng() % 5); break;
    case Fault::BadBlockSum: f.badBlockSum = p.parameter = static_cast<int>(rng() % 5); break;
    case Fault::BadStatus: f.badStatus = p.parameter = static_cast<int>(rng() % 5); break;
    case Fault::SilentAfter: {
      // Around every edge of the three exchanges: the first replies and the end of the read stream.
      const int n = static_cast<int>(rng() % 20);
      f.silentAfter = p.parameter = n < 13 ? n : 95 + (n - 13);
      break;
    }
    case Fault::BadStreamSum: f.badStreamSum = true; break;
    case Fault::Killed:
    case Fault::KilledRestarted: p.parameter = static_cast<int>(rng() % 450); break;
    case Fault::None:
    case Fault::Dribble:
    case Fault::LineChanged: break;
  }
  return p;
}

StepProgram randomProgram(std::mt19937& rng) {
  StepProgram p;
  initStepProgram(p);
  for (int i = 0; i < kMaxSteps; ++i) {
    p.stepOutputs[i] = static_cast<std::uint16_t>(rng() % 256);
    p.stepDelays[i] = static_cast<std::int16_t>(rng() % 99 + 1);
    p.delayText[i] = formatDelay(p.stepDelays[i]);
  }
  p.programLength = static_cast<std::int16_t>(rng() % 50 + 1);
  p.currentStep = static_cast<int>(rng() % 50);
  p.programModified = true;
  return p;
}

sim::Eeprom randomEeprom(std::mt19937& rng) {
  sim::Eeprom e = sim::blankEeprom();
  for (auto& b : e.steps) b = static_cast<std::uint8_t>(rng() % 256);  // delays 0 and above 99 too
  e.programLength = static_cast<std::uint8_t>(rng() % 50 + 1);
  return e;
}

bool holds(const StepProgram& p, const sim::Eeprom& e) {
  for (int i = 0; i < kMaxSteps; ++i)
    if (p.stepOutputs[i] != e.steps[2 * i] || p.stepDelays[i] != delayInRange(e.steps[2 * i + 1]) ||
        p.delayText[i] != formatDelay(delayInRange(e.steps[2 * i + 1])))
      return false;
  return true;
}

bool stored(const sim::Eeprom& e, const StepProgram& p, const DeviceSettings& s) {
  if (e.settingsByte != settingsByteOf(s) || e.programLength != (p.programLength & 0xFF)) return false;
  for (int i = 0; i < kMaxSteps; ++i)
    if (e.steps[2 * i] != (p.stepOutputs[i] & 0xFF) || e.steps[2 * i + 1] != (p.stepDelays[i] & 0xFF))
      return false;
  return true;
}

// What the exchange may take at most: its fixed waits and wire time, one receive budget (a failing
// exchange stops at its first missing byte), the drain bound, and scheduling slack.
std::chrono::milliseconds bound(const Plan& p, bool paced) {
  if (p.fault == Fault::Dribble) {
    // The transaction's own deadline ends it.
    const std::size_t wire = p.kind == Kind::Download ? 133 : p.kind == Kind::Read ? 103 : 23;
    const int waits = p.kind == Kind::Download ? 200 : p.kind == Kind::Settings ? 100 : 0;
    return transactionBudget(wire, waits) + kDrainBudget + std::chrono::milliseconds(500);
  }
  int ms = p.kind == Kind::Download ? 200 : p.kind == Kind::Settings ? 100 : 0;
  if (paced) ms += p.kind == Kind::Download ? 554 : p.kind == Kind::Read ? 429 : 96;
  return std::chrono::milliseconds(ms + kReceiveBudget.count() + kDrainBudget.count() + 500);
}

}  // namespace

int main(int argc, char** argv) {
  int count = 1000;
  unsigned seed = static_cast<unsigned>(std::random_device{}());
  bool preferProcess = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--count" && i + 1 < argc) count = std::atoi(argv[++i]);
    else if (a == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--in-process") preferProcess = false;
    else {
      std::fprintf(stderr, "usage: bench_soak [--count N] [--seed S] [--in-process]\n");
      return 2;
    }
  }
  std::mt19937 rng(seed);
  const std::string dir = scratchDir("quintava-soak");
  const std::string link = dir + "/com1";
  ::setenv("QUINTAVA_COM1", link.c_str(), 1);

  Wire wire(link, false);
  SerialLine line;
  line.setPortIndex(0);
  if (line.lineInit()) {
    std::printf("soak: cannot open %s\n", link.c_str());
    return 1;
  }

  std::string controllerKind;
  std::map<std::string, int> tally;
  int failures = 0;
  double worstMargin = 1e9;
  int fds10 = -1, fdsEnd = -1;
  long rss10 = -1, rssEnd = -1;
  const auto soakStart = Clock::now();

  for (int i = 0; i < count; ++i) {
    const Plan plan = choose(rng);
    const bool killing = plan.fault == Fault::Killed || plan.fault == Fault::KilledRestarted;
    ControllerSetup setup;
    setup.pace = killing;  // a paced exchange lasts long enough to be cut in the middle
    setup.dribbleMs = plan.fault == Fault::Dribble ? kDribbleMs : 0;
    setup.faults = plan.faults;
    setup.eeprom = randomEeprom(rng);
    setup.workDir = dir;
    std::shared_ptr<Controller> controller = startController(setup, preferProcess);
    if (controllerKind.empty()) controllerKind = controller->kind();
    wire.attach(controller);

    std::thread killer;
    if (killing) {
      killer = std::thread([&, plan] {
        std::this_thread::sleep_for(std::chrono::milliseconds(plan.parameter));
        controller->kill();
        if (plan.fault == Fault::KilledRestarted) {
          ControllerSetup again;
          again.pace = true;
          again.workDir = dir + "/";  // a second simulator must not share the first one's link
          std::filesystem::create_directories(again.workDir + "restart");
          again.workDir += "restart";
          wire.attach(startController(again, preferProcess));
        }
      });
    }

    // Another program opens the port meanwhile and leaves flow control and canonical input behind.
    if (plan.fault == Fault::LineChanged) {
      const int other = ::open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
      termios t{};
      if (other >= 0 && ::tcgetattr(other, &t) == 0) {
        t.c_iflag |= IXON | IXOFF | ICRNL;
        t.c_lflag |= ICANON | ECHO;
        t.c_cc[VMIN] = 100;
        ::tcsetattr(other, TCSANOW, &t);
      }
      if (other >= 0) ::close(other);
    }

    StepProgram program = randomProgram(rng);
    const StepProgram before = program;
    DeviceSettings settings;
    settings.clockMode = static_cast<std::int16_t>(rng() % 2);
    settings.speed = static_cast<std::int16_t>(rng() % 2);
    TransferObserver observer;
    const auto t0 = Clock::now();
    Outcome got{};
    switch (plan.kind) {
      case Kind::Settings: got = sendSettings(line, settings); break;
      case Kind::Download: got = downloadProgram(line, settings, program, observer); break;
      case Kind::Read: got = readProgram(line, program, observer); break;
    }
    const auto took = Clock::now() - t0;
    if (killer.joinable()) killer.join();
    wire.attach(nullptr);

    std::vector<std::string> problems;
    const auto allowed = expected(plan);
    if (!allowed.count(got)) problems.push_back(std::string("outcome ") + outcomeName(got));
    const auto limit = bound(plan, setup.pace);
    worstMargin = std::min(worstMargin, milliseconds(limit - took));
    if (took > limit) problems.push_back("took " + std::to_string(static_cast<int>(milliseconds(took))) + " ms");
    if (plan.kind == Kind::Read) {
      if (got == Outcome::ReadComplete) {
        StepProgram expectSteps = before;
        if (!killing && !holds(program, setup.eeprom)) problems.push_back("read gave other steps");
        // Only the three step arrays may change.
        expectSteps.stepOutputs = program.stepOutputs;
        expectSteps.stepDelays = program.stepDelays;
        expectSteps.delayText = program.delayText;
        if (expectSteps != program) problems.push_back("read changed more than the steps");
      } else if (before != program) {
        problems.push_back("failed read changed the step program");
      }
    } else if (before != program) {
      problems.push_back("exchange changed the step program");
    }
    if (plan.kind == Kind::Download && got == Outcome::Stored && !killing) {
      const auto e = controller->eeprom();
      if (!e || !stored(*e, before, settings)) problems.push_back("download not stored");
    }
    controller.reset();

    ++tally[std::string(kindName(plan.kind)) + " " + faultName(plan.fault) + " -> " + outcomeName(got)];
    if (!problems.empty()) {
      ++failures;
      std::string all;
      for (const auto& s : problems) all += " " + s + ";";
      std::printf("FAIL #%d %s, fault %s (%d), expected one of", i, kindName(plan.kind), faultName(plan.fault),
                  plan.parameter);
      for (Outcome o : allowed) std::printf(" %s", outcomeName(o));
      std::printf(":%s\n", all.c_str());
    }
    if (i == 9) {
      fds10 = openFds(::getpid());
      rss10 = residentKiB(::getpid());
    }
    if ((i + 1) % 100 == 0) {
      std::printf("soak: %d/%d done, %d failed, %.0f s\n", i + 1, count, failures,
                  milliseconds(Clock::now() - soakStart) / 1000);
      std::fflush(stdout);
    }
  }
  fdsEnd = openFds(::getpid());
  rssEnd = residentKiB(::getpid());
  line.lineRelease();

  std::printf("\nsoak: seed %u, %d transactions against the %s, %.0f s\n", seed, count, controllerKind.c_str(),
              milliseconds(Clock::now() - soakStart) / 1000);
  for (const auto& [what, n] : tally) std::printf("  %5d  %s\n", n, what.c_str());
  std::printf("soak: smallest margin to a time bound %.0f ms\n", worstMargin);
  const bool fdsSame = count < 10 || fds10 == fdsEnd;
  // A few pages either way is the allocator; growth that scales with the count is a leak.
  const bool rssSame = count < 10 || rssEnd - rss10 <= 256;
  std::printf("soak: open fds after 10: %d, at end: %d (%s)\n", fds10, fdsEnd, fdsSame ? "same" : "DIFFERENT");
  std::printf("soak: VmRSS after 10: %ld KiB, at end: %ld KiB (%+ld KiB, %s)\n", rss10, rssEnd, rssEnd - rss10,
              rssSame ? "within 256 KiB" : "GREW");
  std::printf("%d passed, %d failed\n", count - failures, failures);
  std::filesystem::remove_all(dir);
  return failures == 0 && fdsSame && rssSame ? 0 : 1;
}
