#pragma once
// quintava-sim as a separate process on a new pseudo-terminal behind `link`, keeping its EEPROM in
// a file: the controller at the other end of the line in the end-to-end tests.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "quintava_session.h"

namespace quintava::e2e {

class Simulator {
 public:
  enum class Pace { Wire, AtOnce };  // replies at 2400 baud, or as fast as they are made
  // `faults` are quintava-sim's fault options, e.g. {"--wrong-step", "7"}.
  Simulator(const std::filesystem::path& link, const std::filesystem::path& eeprom, Pace pace = Pace::Wire,
            std::vector<std::string> faults = {})
      : link_(link), eeprom_(eeprom) {
    std::vector<std::string> args = {simulatorBinary(), "--link", link.string(), "--eeprom", eeprom.string(), "--quiet"};
    if (pace == Pace::AtOnce) args.push_back("--no-pace");
    args.insert(args.end(), faults.begin(), faults.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) ::dup2(null, STDOUT_FILENO);  // it prints the line's path
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!std::filesystem::exists(link_) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~Simulator() { stop(); }
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  bool up() const { return std::filesystem::exists(link_); }
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // The settings byte the controller stored, or nothing while it has stored nothing.
  std::optional<int> storedSettings() const {
    const std::string bytes = readFile(eeprom_);
    if (bytes.empty()) return std::nullopt;
    return static_cast<unsigned char>(bytes[0]);
  }

 private:
  std::filesystem::path link_, eeprom_;
  pid_t pid_ = -1;
};

}  // namespace quintava::e2e
