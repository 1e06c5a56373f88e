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

#include "quintava_session.h"

namespace quintava::e2e {

class Simulator {
 public:
  enum class Pace { Wire, AtOnce };  // replies at 2400 baud, or as fast as they are made
  Simulator(const std::filesystem::path& link, const std::filesystem::path& eeprom, Pace pace = Pace::Wire)
      : link_(link), eeprom_(eeprom) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) ::dup2(null, STDOUT_FILENO);  // it prints the line's path
      const std::string sim = simulatorBinary();
      ::execl(sim.c_str(), sim.c_str(), "--link", link.c_str(), "--eeprom", eeprom.c_str(), "--quiet",
              pace == Pace::AtOnce ? "--no-pace" : static_cast<char*>(nullptr), static_cast<char*>(nullptr));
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
