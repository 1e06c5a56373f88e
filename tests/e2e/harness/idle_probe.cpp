#include "idle_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace quintava::e2e {

namespace {

constexpr long kLongSleepMs = 1000;

std::string procFile(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool singleThreaded(pid_t pid) {
  const std::string status = procFile(pid, "status");
  const auto at = status.find("\nThreads:");
  return at != std::string::npos && std::strtol(status.c_str() + at + 9, nullptr, 10) == 1;
}

}  // namespace

bool sleepsInLongPoll(const char* syscallLine) {
  std::istringstream in(syscallLine);
  long number = -1;
  std::string args[5];
  if (!(in >> number)) return false;
  for (auto& arg : args)
    if (!(in >> arg)) return false;
#ifdef SYS_poll
  if (number == SYS_poll) {
    // The int argument in a register's hex: -1 (none) is 0xffffffff.
    const long ms = static_cast<int>(std::strtoul(args[2].c_str(), nullptr, 16));
    return ms < 0 || ms >= kLongSleepMs;
  }
#endif
#ifdef SYS_select
  if (number == SYS_select) return args[4] == "0x0";
#endif
  if (number == SYS_pselect6) return args[4] == "0x0";
  return number == SYS_ppoll && args[2] == "0x0";
}

IdleProbe::IdleProbe(int master) : master_(master) {
  if (const char* name = ::ptsname(master)) slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

IdleProbe::~IdleProbe() { close(); }

void IdleProbe::close() {
  if (slave_ >= 0) ::close(slave_);
  slave_ = -1;
}

bool IdleProbe::idle() const {
  if (slave_ < 0) return false;
  // Polling the slave side also hands it what the master side wrote and the kernel still holds.
  pollfd unread{slave_, POLLIN, 0};
  if (::poll(&unread, 1, 0) != 0) return false;
  const pid_t program = ::tcgetpgrp(master_);
  return program > 0 && singleThreaded(program) && sleepsInLongPoll(procFile(program, "syscall").c_str());
}

}  // namespace quintava::e2e
