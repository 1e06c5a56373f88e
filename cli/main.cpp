// quintava-cli: writes, verifies and reads step programs and sends run settings from the command
// line, on one controller or on several at once.
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <thread>

#include "cli/job.h"
#include "cli/json_output.h"
#include "cli/port_target.h"
#include "cli/program_table.h"
#include "device/port_map.h"
#include "device/port_users.h"
#include "device/posix_port.h"
#include "files/program_file_io.h"
#include "files/settings_file.h"
#include "model/version.h"

namespace quintava::cli {
namespace {

struct Options {
  std::string programFile, outFile, settingsFile, fromFile;
  std::vector<std::string> ports;
  bool json = false, noVerify = false, save = false;
  int length = kMaxSteps;
  std::string clock, start, run, speed, end;
};

int fail(int status, const std::string& text) {
  std::fprintf(stderr, "quintava-cli: %s\n", text.c_str());
  return status;
}

// The ports named with -p, or the default one; the same device twice is a usage error.
std::optional<std::vector<PortTarget>> targets(const std::vector<std::string>& named) {
  std::vector<PortTarget> found;
  if (named.empty()) found.push_back(defaultPort());
  for (const std::string& text : named) {
    const auto port = parsePort(text);
    if (!port) {
      fail(kUsage, "not a port: " + text + " (COM1 to COM4, or a device path)");
      return std::nullopt;
    }
    for (const PortTarget& other : found)
      if (other.device == port->device) {
        fail(kUsage, "the same port twice: " + text);
        return std::nullopt;
      }
    found.push_back(*port);
  }
  return found;
}

std::optional<DeviceSettings> settingsFrom(const std::string& file) {
  if (!file.empty()) return readSettingsFile(file);
  if (auto local = readSettingsFile(kSettingsFileName)) return local;
  return DeviceSettings{};
}

// One progress line on stderr while the jobs run, when stderr is a terminal.
class ProgressLine {
 public:
  ProgressLine(const std::vector<PortTarget>& ports, std::vector<std::unique_ptr<Progress>>& progress)
      : ports_(ports), progress_(progress), shown_(::isatty(STDERR_FILENO) == 1) {
    if (shown_) thread_ = std::thread([this] { loop(); });
  }
  ~ProgressLine() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    if (shown_) std::fprintf(stderr, "\r\033[K");
  }

 private:
  void loop() {
    while (!done_) {
      std::string line;
      for (std::size_t i = 0; i < ports_.size(); ++i)
        // One port in words; several in short, so the line fits the terminal.
        line += ports_.size() == 1 ? ports_[i].name + ": " + progressText(*progress_[i])
                                   : std::string(i ? "  " : "") + ports_[i].name + " " +
                                         std::to_string(progress_[i]->bytes) + "/" + std::to_string(progress_[i]->total);
      std::fprintf(stderr, "\r%s\033[K", line.c_str());
      std::fflush(stderr);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  const std::vector<PortTarget>& ports_;
  std::vector<std::unique_ptr<Progress>>& progress_;
  bool shown_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// Every port at once, a thread each; the results in the order the ports were given.
int runEverywhere(const Job& job, const std::vector<PortTarget>& ports, bool json) {
  std::vector<std::unique_ptr<Progress>> progress;
  for (std::size_t i = 0; i < ports.size(); ++i) progress.push_back(std::make_unique<Progress>());
  std::vector<JobResult> results(ports.size());
  {
    ProgressLine shown(ports, progress);
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < ports.size(); ++i)
      workers.emplace_back([&, i] { results[i] = runJob(job, ports[i], *progress[i]); });
    for (auto& w : workers) w.join();
  }
  int status = kOk;
  for (const JobResult& r : results) {
    status = std::max(status, r.status);
    if (json) {
      std::printf("%s\n", resultJson(r).dump().c_str());
      continue;
    }
    const std::string who = r.port.name == r.port.device ? r.port.name : r.port.name + " (" + r.port.device + ")";
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, ", %.2f s", r.seconds);
    std::FILE* out = r.status == kOk ? stdout : stderr;
    std::fprintf(out, "%s: %s%s\n", who.c_str(), r.message.c_str(), r.status == kOk ? seconds : "");
    for (const Mismatch& m : r.mismatches)
      std::fprintf(stderr, "  step %d: sent outputs %d for %d s, the controller holds %d for %d s\n", m.step,
                   m.sentOutputs, m.sentDelay, m.heldOutputs, m.heldDelay);
  }
  std::fflush(stdout);
  return status;
}

std::optional<StepProgram> programFrom(const std::string& file) {
  StepProgram program;
  initStepProgram(program);
  switch (loadProgramFrom(file, program)) {
    case LoadOutcome::Loaded: return program;
    case LoadOutcome::NotReadable: fail(kBadFile, "Load error ! " + file + " cannot be read"); break;
    case LoadOutcome::Incorrect: fail(kBadFile, "Incorrect file ! " + file + " is not a step program"); break;
  }
  return std::nullopt;
}

int listPorts(bool json) {
  nlohmann::json others = nlohmann::json::array();
  std::vector<std::string> mapped;
  for (int n = 1; n <= kComPorts; ++n) {
    const std::string device = comDevicePath(n);
    mapped.push_back(device);
    struct stat st {};
    const bool exists = ::stat(device.c_str(), &st) == 0;
    const bool terminal = serialDevicePresent(device);
    const bool openable = exists && ::access(device.c_str(), R_OK | W_OK) == 0;
    const bool console = isKernelConsole(device);
    // The console as nobody's choice is missing; named with QUINTAVA_COMn it is used, and said so.
    const bool unused = console && !comPortMapped(n);
    const std::string holder = exists && !unused ? deviceHolder(device) : "";
    if (json) {
      std::printf("%s\n", nlohmann::json{{"port", "COM" + std::to_string(n)}, {"device", device}, {"exists", exists},
                                         {"terminal", terminal}, {"openable", openable && !unused}, {"holder", holder},
                                         {"console", console}}
                              .dump()
                              .c_str());
      continue;
    }
    std::string state = unused      ? "missing (kernel console, not used)"
                        : !exists   ? "missing"
                        : !terminal ? "not a serial port"
                        : openable  ? "ready"
                                    : "no permission";
    if (console && !unused) state += ", kernel console";
    if (!holder.empty()) state += ", in use by " + holder;
    std::printf("COM%d  %-24s %s\n", n, device.c_str(), state.c_str());
  }
  for (const std::string& port : listSerialPorts())
    if (std::find(mapped.begin(), mapped.end(), port) == mapped.end()) others.push_back(port);
  if (json) {
    std::printf("%s\n", nlohmann::json{{"others", others}}.dump().c_str());
  } else if (!others.empty()) {
    std::printf("other serial devices:");
    for (const auto& o : others) std::printf(" %s", o.get<std::string>().c_str());
    std::printf("\n");
  }
  return kOk;
}

}  // namespace
}  // namespace quintava::cli

int main(int argc, char** argv) {
  using namespace quintava;
  using namespace quintava::cli;
  CLI::App app{"Writes, verifies and reads step programs of the eight-output step controller, and sends its\n"
               "run settings, on one controller or on several at once."};
  app.name("quintava-cli");
  app.set_version_flag("--version", std::string("quintava-cli ") + kVersion);
  app.require_subcommand(1);
  Options o;
  const auto portsOption = [&](CLI::App* c) {
    c->add_option("-p,--port", o.ports, "COM1..COM4 or a device path; repeat for several controllers at once");
  };
  const auto jsonFlag = [&](CLI::App* c) { c->add_flag("--json", o.json, "one JSON object per port per line"); };

  auto* write = app.add_subcommand("write", "write a program (and the settings) to the controller, then verify it");
  write->add_option("PROGRAM", o.programFile, "the program file (.dat)")->required();
  portsOption(write);
  write->add_option("--settings", o.settingsFile, "settings file (default quintava.stp, else the defaults)");
  write->add_flag("--no-verify", o.noVerify, "do not read the program back to compare");
  jsonFlag(write);

  auto* verify = app.add_subcommand("verify", "read the program back and compare it with a file");
  verify->add_option("PROGRAM", o.programFile, "the program file (.dat)")->required();
  portsOption(verify);
  jsonFlag(verify);

  auto* read = app.add_subcommand("read", "read the controller's program into a file");
  read->add_option("OUT", o.outFile, "the program file to write (.dat)")->required();
  read->add_option("-p,--port", o.ports, "COM1..COM4 or a device path")->expected(0, 1);
  read->add_option("--length", o.length, "the program length to store (default 50)")->check(CLI::Range(1, kMaxSteps));
  jsonFlag(read);

  auto* settings = app.add_subcommand("settings", "send the run settings");
  portsOption(settings);
  settings->add_option("--from", o.fromFile, "settings file to start from (default quintava.stp)");
  settings->add_option("--clock", o.clock)->check(CLI::IsMember({"internal", "external"}));
  settings->add_option("--start", o.start)->check(CLI::IsMember({"power", "button"}));
  settings->add_option("--run", o.run)->check(CLI::IsMember({"repeat", "once"}));
  settings->add_option("--speed", o.speed)->check(CLI::IsMember({"normal", "fast"}));
  settings->add_option("--end", o.end)->check(CLI::IsMember({"last", "clear"}));
  settings->add_flag("--save", o.save, "also write them to quintava.stp");
  jsonFlag(settings);

  auto* show = app.add_subcommand("show", "print a program file as a table with its running time");
  show->add_option("PROGRAM", o.programFile, "the program file (.dat)")->required();
  jsonFlag(show);

  auto* ports = app.add_subcommand("ports", "list COM1..COM4 and the serial devices present");
  jsonFlag(ports);

  std::string helpFor;
  auto* help = app.add_subcommand("help", "help on a command");
  help->add_option("COMMAND", helpFor);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? kOk : kUsage;
  }

  if (*help) {
    if (helpFor.empty()) {
      std::cout << app.help();
      return kOk;
    }
    try {
      std::cout << app.get_subcommand(helpFor)->help();
    } catch (const CLI::OptionNotFound&) {
      return fail(kUsage, "no such command: " + helpFor);
    }
    return kOk;
  }
  if (*ports) return listPorts(o.json);
  if (*show) {
    const auto program = programFrom(o.programFile);
    if (!program) return kBadFile;
    const auto s = settingsFrom("");
    if (o.json) std::printf("%s\n", programJson(*program, s.value_or(DeviceSettings{})).dump().c_str());
    else std::fputs(programTable(*program).c_str(), stdout);
    // On a terminal, the overview's timeline as well, as wide as the terminal.
    winsize ws{};
    if (!o.json && ::isatty(STDOUT_FILENO) == 1)
      std::fputs(("\n" + timelineText(*program, ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0
                                                      ? ws.ws_col
                                                      : 80))
                     .c_str(),
                 stdout);
    return kOk;
  }

  Job job;
  if (*write || *verify) {
    const auto program = programFrom(o.programFile);
    if (!program) return kBadFile;  // nothing is sent for a refused file
    job.program = *program;
  }
  if (*write || *settings) {
    const auto s = settingsFrom(*write ? o.settingsFile : o.fromFile);
    if (!s) return fail(kBadFile, "settings file " + (*write ? o.settingsFile : o.fromFile) + " cannot be read");
    job.settings = *s;
  }
  const auto portTargets = targets(o.ports);
  if (!portTargets) return kUsage;
  if (*write) {
    job.action = Action::Write;
    job.verify = !o.noVerify;
  } else if (*verify) {
    job.action = Action::Verify;
  } else if (*read) {
    if (portTargets->size() != 1) return fail(kUsage, "read takes one port");
    job.action = Action::Read;
    job.outFile = o.outFile;
    job.readLength = o.length;
    initStepProgram(job.program);
  } else if (*settings) {
    job.action = Action::Settings;
    DeviceSettings& s = job.settings;
    if (!o.clock.empty()) s.clockMode = o.clock == "external";
    if (!o.start.empty()) s.startSource = o.start == "button";
    if (!o.run.empty()) s.periodicity = o.run == "once";
    if (!o.speed.empty()) s.speed = o.speed == "fast";
    if (!o.end.empty()) s.endState = o.end == "clear";
    if (o.save && !writeSettingsFile(kSettingsFileName, s))
      return fail(kBadFile, std::string(kSettingsFileName) + " cannot be written");
  }
  return runEverywhere(job, *portTargets, o.json);
}
