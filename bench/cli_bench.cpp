// quintava-cli against quintava-sim controllers at 2400 baud: one controller beside eight at once, a
// quintava-cli against quintava-sim controllers at 2400 baud: one controller beside eight at once, a
// write with its verify beside the line limit of the bytes it moves, a write tried again after a
// wrong sum in its last block, and the CLI's CPU a controller at 1, 8 and 32 at once beside the
// CPU of the same exchange done by hand; trays of 8, 32 and 64 with a run log beside the same without,
// and with a backup first, its extra time beside one read's line limit.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "measure.h"
#include "files/program_file_io.h"
#include "raw_exchange.h"
#include "wire.h"

using namespace quintava::bench;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

constexpr int kMostControllers = 64;
constexpr int kTrays[3] = {8, 32, 64};

struct Run {
  double ms = -1;     // wall time, -1 when the command failed
  double cpuMs = -1;  // user + system time of the process
};

double cpuMsOf(const rusage& r) {
  return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

// Runs the program with `args` in `dir`, its output thrown away. posix_spawn, so that the figures
// hold the program's own CPU and not a copy of this process's page tables.
Run measured(const std::vector<std::string>& args, const fs::path& dir) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::string program = fs::absolute(args[0]).string();
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const auto t0 = Clock::now();
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  fs::current_path(here);
  Run run;
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) run.ms = milliseconds(Clock::now() - t0);
  run.cpuMs = cpuMsOf(usage);
  return run;
}

std::vector<std::string> writeCommand(const std::vector<std::string>& links, bool verify = true,
                                      const std::string& log = "", int retries = 0, const std::string& backup = "") {
  std::vector<std::string> args = {QUINTAVA_CLI_BINARY, "write", "prog.dat"};
  if (!backup.empty()) args.insert(args.end(), {"--backup", backup});
  if (!verify) args.push_back("--no-verify");
  if (!log.empty()) args.insert(args.end(), {"--log", log, "--operator", "bench"});
  if (retries > 0) args.insert(args.end(), {"--retries", std::to_string(retries)});
  for (const auto& link : links) {
    args.push_back("-p");
    args.push_back(link);
  }
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = intOption(argc, argv, "--repeats", 5);
  const fs::path dir = scratchDir("quintava-cli-bench");
  quintava::StepProgram program = benchProgram();
  if (!quintava::saveProgramTo((dir / "prog.dat").string(), program)) {
    std::printf("NOTE\tcli: cannot write %s\n", (dir / "prog.dat").c_str());
    return 1;
  }
  // Each controller behind a wire that carries the host's bytes at 2400 baud, as a real line does;
  // the controller paces its own replies.
  std::vector<std::unique_ptr<Wire>> wires;
  std::vector<std::string> links;
  for (int n = 1; n <= kMostControllers; ++n) {
    const fs::path link = dir / ("c" + std::to_string(n));
    ControllerSetup setup;
    setup.workDir = (dir / ("w" + std::to_string(n))).string();
    fs::create_directories(setup.workDir);
    wires.push_back(std::make_unique<Wire>(link.string(), true));
    wires.back()->attach(startController(setup));
    links.push_back(link.string());
  }
  const auto first = [&](int n) { return std::vector<std::string>(links.begin(), links.begin() + n); };

  // A link that fails the first attempt late: a wrong sum for the last block. The controller answers
  // as it should from its second command on, so each run gets a fresh one.
  const fs::path flakyLink = dir / "flaky";
  Wire flakyWire(flakyLink.string(), true);
  ControllerSetup flaky;
  flaky.workDir = (dir / "w-flaky").string();
  fs::create_directories(flaky.workDir);
  flaky.faults.badBlockSum = quintava::kStepBlocks - 1;
  flaky.faults.faultyCommands = 1;

  std::vector<double> one, eight, plain, retried, byHandCpu;
  std::vector<double> cpuPer[3];
  const int counts[3] = {1, 8, 32};
  std::vector<double> trayPlain[3], trayLogged[3], trayBackedUp[3];
  fs::create_directories(dir / "backups");
  int failures = 0;
  for (int r = 0; r < repeats; ++r) {
    for (int c = 0; c < 3; ++c) {
      const Run run = measured(writeCommand(first(counts[c])), dir);
      failures += run.ms < 0;
      cpuPer[c].push_back(run.cpuMs / counts[c]);
      if (c == 0) one.push_back(run.ms);
      if (c == 1) eight.push_back(run.ms);
    }
    // Each tray without and with its log, and with a backup, one after the other and each first in
    // turn, so that a slow moment of the machine falls on each.
    for (int t = 0; t < 3; ++t) {
      const std::vector<std::string> commands[3] = {
          writeCommand(first(kTrays[t])), writeCommand(first(kTrays[t]), true, (dir / "run.log").string()),
          writeCommand(first(kTrays[t]), true, "", 0, (dir / "backups").string())};
      std::vector<double>* into[3] = {&trayPlain[t], &trayLogged[t], &trayBackedUp[t]};
      for (int k = 0; k < 3; ++k) {
        const int which = (r + k) % 3;
        const Run run = measured(commands[which], dir);
        failures += run.ms < 0;
        into[which]->push_back(run.ms);
      }
    }
    plain.push_back(measured(writeCommand({links[1]}, false), dir).ms);
    flakyWire.attach(startController(flaky));
    const Run again = measured(writeCommand({flakyLink.string()}, true, "", 1), dir);
    failures += again.ms < 0;
    retried.push_back(again.ms);
    // The same download and read back by hand in a process of its own: what the I/O itself takes.
    const Run byHand = measured({RAW_EXCHANGE_BINARY, links[2]}, dir);
    failures += byHand.ms < 0;
    byHandCpu.push_back(byHand.cpuMs);
  }
  if (failures) std::printf("NOTE\tcli: %d runs failed\n", failures);
  // The bytes of a download and of a read at 2400 baud, with the download's waits.
  const double byteMs = std::chrono::duration<double, std::milli>(quintava::kWireByteTime).count();
  const double downloadLimit = quintava::kDownloadWireBytes * byteMs + quintava::kHeaderWaitMs +
                               quintava::kStepBlocks * quintava::kBlockWaitMs;
  const double readLimit = quintava::kReadWireBytes * byteMs;
  const std::string n = " (median of " + std::to_string(repeats) + ")";
  printRow("quintava-cli write and verify, eight controllers at once" + n, median(eight), "ms", median(one),
           "one controller", 1.1, true);
  printRow("quintava-cli write and verify, one controller" + n, median(one), "ms", downloadLimit + readLimit,
           "line limit", 1.1, true);
  printRow("quintava-cli write without verify, one controller" + n, median(plain), "ms", downloadLimit,
           "line limit", 1.1, true);
  for (int t = 0; t < 3; ++t)
    printRow("quintava-cli write and verify, " + std::to_string(kTrays[t]) + " at once, with --log" + n,
             median(trayLogged[t]), "ms", median(trayPlain[t]), "the same without", 1.01, true);
  // A backup is one read more on each port at once.
  for (int t = 0; t < 3; ++t)
    printRow("quintava-cli write and verify, " + std::to_string(kTrays[t]) + " at once, --backup's extra time" + n,
             median(trayBackedUp[t]) - median(trayPlain[t]), "ms", readLimit, "one read's line limit", 1.1, true);
  // What the failed attempt and opening the line again add.
  printRow("quintava-cli write --retries 1, wrong sum in the last block: the retry's extra time" + n,
           median(retried) - median(one), "ms", downloadLimit + readLimit, "one attempt's line limit", 1.1, true);
  const double reference = median(byHandCpu);
  for (int c = 0; c < 3; ++c) {
    const double per = median(cpuPer[c]);
    printMarginRow("quintava-cli CPU a controller, " + std::to_string(counts[c]) + " at once" + n, per, "ms",
                   reference, "the same I/O by hand", 2);
  }
  wires.clear();
  flakyWire.attach(nullptr);
  fs::remove_all(dir);
  return failures ? 1 : 0;
}
