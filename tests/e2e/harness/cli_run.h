#pragma once
// What the command-line tests share: the result of a run, the program file they write, and a
// scratch folder with simulated controllers in which quintava-cli runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "simulator.h"

namespace quintava::e2e {

struct CliRun {
  int status = -1;
  std::string out, err;
};

inline const std::string kProgramHeader = "TarvolindQuintava\r\n";

// Step 1 is out 1 and out 3 for 42 s, step 3 holds `mask3`, step 7 is out 2 for 5 s; the length given.
inline std::string programFile(int length = 9, int mask3 = 0) {
  std::string s = kProgramHeader;
  for (int i = 0; i < 50; ++i)
    s += i == 0 ? "5 42\r\n" : i == 2 ? std::to_string(mask3) + "  1\r\n" : i == 6 ? "2  5\r\n" : "0  1\r\n";
  return s + std::to_string(length);
}

// --json output: one object a line.
inline std::vector<nlohmann::json> jsonLines(const std::string& text) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// How a run that signals reach is started: its environment besides the test's ("NAME=value"),
// whether SIGHUP is ignored when it starts, as nohup leaves it, and from when the signals' times
// count: the start, or the moment `clockFrom` first holds (within 5 s).
struct Started {
  std::vector<std::string> env;
  bool hangUpIgnored = false;
  std::function<bool()> clockFrom;
};

class CliFixture : public ::testing::Test {
 protected:
  // Runs `args` (shell words) in the scratch folder, stdin from /dev/null unless `args` says otherwise.
  CliRun cli(const std::string& args, const std::string& env = "") {
    return sh(env + " '" + QUINTAVA_CLI_BINARY + "' " + args + " </dev/null");
  }
  // Each of `argsList` as cli() runs it, all at the same time: runs that wait for controllers wait
  // together. Runs that share a controller would find its port busy.
  std::vector<CliRun> clisAtOnce(const std::vector<std::string>& argsList, const std::string& env = "") {
    std::vector<CliRun> runs(argsList.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < argsList.size(); ++i)
      threads.emplace_back([&, i] {
        runs[i] = sh(env + " '" + QUINTAVA_CLI_BINARY + "' " + argsList[i] + " </dev/null", "." + std::to_string(i));
      });
    for (auto& t : threads) t.join();
    return runs;
  }
  // A shell command line in the scratch folder; its stdout and stderr unless it sends them elsewhere
  // (kept in files named with `tag`).
  CliRun sh(const std::string& line, const std::string& tag = "") {
    const auto stdoutFile = out / ("stdout" + tag), stderrFile = out / ("stderr" + tag);
    const std::string command = "cd '" + dir.path().string() + "' && { " + line + " ; } >'" + stdoutFile.string() +
                                "' 2>'" + stderrFile.string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(stdoutFile), readFile(stderrFile)};
  }
  // A simulated controller behind `name` in the scratch folder, its EEPROM in NAME.eeprom.
  Simulator& controller(const std::string& name, std::vector<std::string> faults = {}) {
    sims_.push_back(std::make_unique<Simulator>(dir / name, dir / (name + ".eeprom"), Simulator::Pace::Wire,
                                                std::move(faults)));
    EXPECT_TRUE(sims_.back()->up());
    return *sims_.back();
  }
  // Starts quintava-cli with `args`, lets `signals` reach it at the times given, and waits for it.
  CliRun interrupted(const std::vector<std::string>& args,
                     const std::vector<std::pair<int, std::chrono::milliseconds>>& signals, const Started& how = {}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
      ::dup2(::open((out / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
      ::dup2(::open((out / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
      for (const std::string& e : how.env) ::putenv(const_cast<char*>(e.c_str()));
      if (how.hangUpIgnored) ::signal(SIGHUP, SIG_IGN);
      std::vector<std::string> all = {QUINTAVA_CLI_BINARY};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (auto& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    auto start = std::chrono::steady_clock::now();
    if (how.clockFrom) {
      while (!how.clockFrom() && std::chrono::steady_clock::now() < start + std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      start = std::chrono::steady_clock::now();
    }
    for (const auto& [signo, at] : signals) {
      std::this_thread::sleep_until(start + at);
      ::kill(pid, signo);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), readFile(out / "stdout"),
            readFile(out / "stderr")};
  }
  std::string eeprom(const std::string& name) { return readFile(dir / (name + ".eeprom")); }
  std::string path(const std::string& name) { return (dir / name).string(); }
  std::string port(const std::string& name) { return "-p '" + path(name) + "'"; }
  void stopControllers() {
    for (auto& s : sims_) s->stop();  // each EEPROM file is complete once its simulator has ended
  }

  TempDir dir, out;
  std::vector<std::unique_ptr<Simulator>> sims_;
};

}  // namespace quintava::e2e
