#pragma once
// The simulator's end of the line: a new pseudo-terminal (with --link, a symlink that names it), or
// a real serial device.
#include <optional>
#include <string>

#include "device/posix_port.h"
#include "files/unique_fd.h"

namespace quintava::sim {

struct SimOptions;

// A new pseudo-terminal: the master is served, the slave is kept open so that the master never
// reports a hang-up while no host has the line open.
struct Pty {
  UniqueFd master;
  UniqueFd slave;
  std::string path;
};

// The symlink named by --link, removed at exit if it still points at this simulator's line.
class Link {
 public:
  Link(std::string path, std::string target) : path_(std::move(path)), target_(std::move(target)) {}
  bool make(std::string& error);
  ~Link();
  Link(Link&& other) noexcept
      : path_(std::move(other.path_)), target_(std::move(other.target_)), made_(other.made_) {
    other.made_ = false;
  }
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  Link& operator=(Link&&) = delete;

 private:
  std::string path_, target_;
  bool made_ = false;
};

class SimLine {
 public:
  // The line the options ask for; nothing, with `error` set, when it cannot be made.
  static std::optional<SimLine> open(const SimOptions& options, std::string& error);
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }  // what the host opens

 private:
  std::optional<Pty> pty_;
  std::optional<PosixPort> device_;
  std::optional<Link> link_;
  std::string path_;
  int fd_ = -1;
};

}  // namespace quintava::sim
