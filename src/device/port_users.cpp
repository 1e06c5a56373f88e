/*
 * Finds the users of a device by comparing the numbers stat gives for its node with what /proc
 * reports, without opening the device. The lock search matches the node's file system and inode,
 * as /proc/locks does; the search of open descriptors matches st_rdev, so two nodes of one device
 * count as the same. deviceHolder asks for the lock first and falls back on the openers. No state
 * is kept between calls, so an answer is a snapshot that may be out of date once it is returned.
 */
#include "device/port_users.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "device/kernel_text.h"

namespace quintava {

namespace {

using Dir = std::unique_ptr<DIR, int (*)(DIR*)>;

Dir openDir(const std::string& path) { return Dir(::opendir(path.c_str()), ::closedir); }

// The name stays empty when the process has ended or its comm cannot be read; the pid is then
// shown with the word "process".
std::string processName(const std::string& pid) {
  std::ifstream comm("/proc/" + pid + "/comm");
  std::string name;
  std::getline(comm, name);
  return (name.empty() ? std::string("process") : name) + " (pid " + pid + ")";
}

// The flock holder from /proc/locks: "N: FLOCK ADVISORY WRITE pid maj:min:inode start end".
std::string lockHolder(const struct stat& node) {
  std::ifstream locks("/proc/locks");
  std::string entry;
  while (std::getline(locks, entry)) {
    std::istringstream fields(entry);
    std::string index, kind, mode, access, pid, where;
    if (!(fields >> index >> kind)) continue;
    if (kind == "->") fields >> kind;  // a waiter queued behind a lock
    if (!(fields >> mode >> access >> pid >> where) || kind != "FLOCK") continue;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    // Major and minor are hexadecimal, the inode decimal: 00:1a:1234 is major 0, minor 26, inode
    // 1234.
    if (std::sscanf(where.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) continue;
    // st_dev is the file system that holds the node; the device's own number, st_rdev, would not
    // match here.
    if (inode == node.st_ino && major == ::major(node.st_dev) && minor == ::minor(node.st_dev))
      return processName(pid);
  }
  return {};
}

// Unix98 pseudo-terminal slaves have majors 136..143; their number is what the master's fdinfo
// calls tty-index.
std::optional<unsigned> ptyIndexOf(dev_t device) {
  const unsigned major = ::major(device);
  if (major < 136 || major > 143) return std::nullopt;
  // Each major covers 256 terminals: major 137, minor 3 gives 259.
  return (major - 136) * 256 + ::minor(device);
}

const dev_t kPtmx = makedev(5, 2);

bool holdsMasterOf(const std::string& pid, const std::string& fd, unsigned index) {
  std::ifstream info("/proc/" + pid + "/fdinfo/" + fd);
  std::string key;
  unsigned value = 0;
  while (info >> key) {
    if (key == "tty-index:" && (info >> value)) return value == index;
  }
  return false;
}

// Every other process with the same device open, each once.
std::vector<std::string> openersOf(const struct stat& node) {
  std::vector<std::string> found;
  Dir proc = openDir("/proc");
  if (!proc) return found;
  const std::string self = std::to_string(::getpid());
  const std::optional<unsigned> pty = ptyIndexOf(node.st_rdev);
  while (const dirent* entry = ::readdir(proc.get())) {
    const std::string pid = entry->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos || pid == self) continue;
    const std::string fdDir = "/proc/" + pid + "/fd";
    Dir fds = openDir(fdDir);
    // The descriptors of another user's process usually cannot be listed without privilege; such a
    // process is passed over, so the result can be incomplete.
    if (!fds) continue;
    bool opener = false, peer = false;
    while (const dirent* fd = ::readdir(fds.get())) {
      struct stat st {};
      // stat follows the link to the open file itself. The entries "." and ".." are directories
      // and drop out here too.
      if (::stat((fdDir + "/" + fd->d_name).c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) continue;
      if (st.st_rdev == node.st_rdev) opener = true;
      if (pty && st.st_rdev == kPtmx && holdsMasterOf(pid, fd->d_name, *pty)) peer = true;
    }
    // Decided after all descriptors are seen, since the master may be listed after the slave. A
    // process with both ends open counts as the peer.
    if (opener && !peer) found.push_back(processName(pid));
  }
  return found;
}

// The controlling terminal from /proc/self/stat (field 7, tty_nr), without opening /dev/tty.
std::optional<dev_t> controllingTerminal() {
  const std::string stat = kernelText("/proc/self/stat");
  const std::string_view text = firstLineOf(stat);
  const auto close = text.rfind(')');  // the command name may hold blanks and parentheses
  if (close == std::string_view::npos) return std::nullopt;
  // state, ppid, pgrp, session, tty_nr
  const std::vector<std::string> fields = wordsOf(text.substr(close + 1));
  long long ttyNr = 0;
  // A tty_nr of 0 means that the process has no controlling terminal.
  if (fields.size() < 5 || std::sscanf(fields[4].c_str(), "%lld", &ttyNr) != 1 || ttyNr == 0) return std::nullopt;
  const auto nr = static_cast<unsigned long long>(ttyNr);
  // The minor is split around the major: bits 0 to 7 and 20 to 31. 34816 is 0x8800, so major 136,
  // minor 0.
  return makedev((nr >> 8) & 0xfff, (nr & 0xff) | ((nr >> 12) & 0xfff00));
}

}  // namespace

bool isOwnTerminal(const std::string& path) {
  struct stat node {};
  if (::stat(path.c_str(), &node) != 0 || !S_ISCHR(node.st_mode)) return false;
  if (node.st_rdev == makedev(5, 0)) return true;  // /dev/tty: whatever terminal this process has
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    struct stat own {};
    if (::isatty(fd) == 1 && ::fstat(fd, &own) == 0 && own.st_rdev == node.st_rdev) return true;
  }
  const auto controlling = controllingTerminal();
  return controlling && *controlling == node.st_rdev;
}

std::string deviceHolder(const std::string& path) {
  struct stat node {};
  if (::stat(path.c_str(), &node) != 0) return {};
  // The lock holder comes first because its lock is what makes PosixPort::open fail; an opener
  // without the lock is only the next best answer.
  std::string holder = lockHolder(node);
  if (!holder.empty()) return holder;
  const auto openers = openersOf(node);
  return openers.empty() ? std::string{} : openers.front();
}

std::vector<std::string> otherOpeners(const std::string& path) {
  struct stat node {};
  if (::stat(path.c_str(), &node) != 0 || !S_ISCHR(node.st_mode)) return {};
  return openersOf(node);
}

}  // namespace quintava
