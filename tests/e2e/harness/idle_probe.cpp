/*
 * Decides from kernel state whether the foreground program of a pseudo-terminal is asleep waiting
 * for its user. idle() checks in order and stops at the first failure: unread input, the thread
 * count, the system call and its arguments, and last the descriptors, copied out of the program's
 * memory. longInputWait() only parses text; the address in its InputWait is valid in that other
 * process, not here.
 */
#include "idle_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace quintava::e2e {

namespace {

constexpr long kLongSleepMs = 1000;
constexpr std::uint64_t kMostPolled = 16;

// Yields an empty string when the file cannot be opened, which the parsing in both callers turns
// into a refusal.
std::string procFile(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool singleThreaded(pid_t pid) {
  const std::string status = procFile(pid, "status");
  // The leading newline ties the match to the start of a line; at + 9 steps over it and the eight
  // characters after it.
  const auto at = status.find("\nThreads:");
  return at != std::string::npos && std::strtol(status.c_str() + at + 9, nullptr, 10) == 1;
}

bool readMemory(pid_t pid, std::uint64_t address, void* into, std::size_t size) {
  iovec local{into, size};
  iovec remote{reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), size};
  // A partial copy counts as failure, so callers do not look at bytes that were not filled in.
  return ::process_vm_readv(pid, &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

}  // namespace

std::optional<InputWait> longInputWait(const char* syscallLine) {
  std::istringstream in(syscallLine);
  long number = -1;
  std::uint64_t args[5] = {};
  // A process that is not blocked shows the word "running" here, which fails as a number.
  if (!(in >> number)) return std::nullopt;
  for (auto& arg : args) {
    std::string hex;
    if (!(in >> hex)) return std::nullopt;
    arg = std::strtoull(hex.c_str(), nullptr, 16);
  }
  // poll(fds, count, ms), ppoll(fds, count, timeout, ...), select(count, read, write, except,
  // timeout), pselect6(the same, ...).
#ifdef SYS_poll
  if (number == SYS_poll) {
    // The timeout is an int in a 64-bit argument: 0xffffffff becomes -1 and is accepted, 0x1388 is
    // 5000 and accepted, 0x64 is 100 and refused.
    const long ms = static_cast<int>(static_cast<std::uint32_t>(args[2]));  // -1: none
    if (ms >= 0 && ms < kLongSleepMs) return std::nullopt;
    return InputWait{false, args[0], args[1]};
  }
#endif
  if (number == SYS_ppoll && args[2] == 0) return InputWait{false, args[0], args[1]};
#ifdef SYS_select
  if (number == SYS_select && args[4] == 0) return InputWait{true, args[1], args[0]};
#endif
  if (number == SYS_pselect6 && args[4] == 0) return InputWait{true, args[1], args[0]};
  return std::nullopt;
}

bool waitsOnStandardInput(pid_t pid, const InputWait& wait) {
  if (wait.fds == 0 || wait.count == 0) return false;
  if (wait.select) {
    unsigned long firstWord = 0;
    // Descriptor 0 is the lowest bit of the set's first word.
    return readMemory(pid, wait.fds, &firstWord, sizeof firstWord) && (firstWord & 1UL) != 0;
  }
  pollfd polled[kMostPolled];
  const std::uint64_t count = std::min(wait.count, kMostPolled);
  if (!readMemory(pid, wait.fds, polled, count * sizeof(pollfd))) return false;
  for (std::uint64_t i = 0; i < count; ++i)
    if (polled[i].fd == STDIN_FILENO && (polled[i].events & POLLIN) != 0) return true;
  return false;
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
  // Anything but 0 means unread bytes, a hang-up or a failed poll.
  if (::poll(&unread, 1, 0) != 0) return false;
  // The group's id serves as a pid, so the process examined is the group's leader.
  const pid_t program = ::tcgetpgrp(master_);
  if (program <= 0 || !singleThreaded(program)) return false;
  const auto wait = longInputWait(procFile(program, "syscall").c_str());
  return wait && waitsOnStandardInput(program, *wait);
}

}  // namespace quintava::e2e
