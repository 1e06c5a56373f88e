/*
 * Opens the line the simulator serves: a given serial device or, without one, a new
 * pseudo-terminal. SimLine::open takes one of the two, records its descriptor and path, and then
 * makes the symlink, which needs that path as its target. On failure it fills error and returns
 * nothing. Link removes its symlink when destroyed, so the link lasts no longer than the SimLine
 * that holds it.
 */
#include "sim/sim_line.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <variant>

#include "sim/sim_options.h"

namespace quintava::sim {

namespace {

std::optional<Pty> openPty(std::string& error) {
  Pty pty;
  pty.master.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  // The slave can be opened only after grantpt and unlockpt, so both come before the open below.
  if (!pty.master || ::grantpt(pty.master.get()) != 0 || ::unlockpt(pty.master.get()) != 0) {
    error = std::string("cannot make a pseudo-terminal: ") + std::strerror(errno);
    return std::nullopt;
  }
  pty.path = ::ptsname(pty.master.get());
  pty.slave.reset(::open(pty.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  termios t{};
  if (!pty.slave || ::tcgetattr(pty.slave.get(), &t) != 0) {
    error = pty.path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // Raw until the host opens it, so nothing is echoed or translated before then.
  ::cfmakeraw(&t);
  ::cfsetispeed(&t, B2400);
  ::cfsetospeed(&t, B2400);
  ::tcsetattr(pty.slave.get(), TCSANOW, &t);
  return pty;
}

}  // namespace

bool Link::make(std::string& error) {
  struct stat st {};
  // lstat looks at the link itself, so a stale symlink is replaced, while a file or directory is
  // refused.
  if (::lstat(path_.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    error = path_ + " exists and is not a symlink";
    return false;
  }
  ::unlink(path_.c_str());
  if (::symlink(target_.c_str(), path_.c_str()) != 0) {
    error = path_ + ": " + std::strerror(errno);
    return false;
  }
  made_ = true;
  return true;
}

Link::~Link() {
  if (!made_) return;
  char buf[4096];
  const ssize_t n = ::readlink(path_.c_str(), buf, sizeof buf - 1);
  // readlink adds no terminating null, so the length comes from n. A link that has since been
  // pointed elsewhere stays.
  if (n > 0 && std::string(buf, static_cast<std::size_t>(n)) == target_) ::unlink(path_.c_str());
}

std::optional<SimLine> SimLine::open(const SimOptions& options, std::string& error) {
  SimLine line;
  if (!options.device.empty()) {
    PosixPort::OpenResult opened = PosixPort::open(options.device);
    if (const auto* failure = std::get_if<OpenFailure>(&opened)) {
      error = "cannot open " + options.device + ": " + failure->reason + ". " + failure->hint;
      return std::nullopt;
    }
    line.device_.emplace(std::move(std::get<PosixPort>(opened)));
    line.fd_ = line.device_->nativeHandle();
    line.path_ = options.device;
  } else {
    line.pty_ = openPty(error);
    if (!line.pty_) return std::nullopt;
    // This is a bare copy of the number; pty_ remains the owner of the descriptor.
    line.fd_ = line.pty_->master.get();
    line.path_ = line.pty_->path;
  }
  if (!options.link.empty()) {
    line.link_.emplace(options.link, line.path_);
    if (!line.link_->make(error)) return std::nullopt;
  }
  return line;
}

}  // namespace quintava::sim
