/*
 * Opens a device by path, first asking an optional process-wide watcher, whose refusal looks to
 * the caller like a failed open: -1 with errno set to EACCES.
 */
#include "device/device_open.h"

#include <fcntl.h>

#include <cerrno>

namespace quintava {

namespace {
std::function<bool(const std::string&)>& watcher() {
  static std::function<bool(const std::string&)> w;
  return w;
}
}  // namespace

int openDevice(const std::string& path, int flags) {
  if (watcher() && !watcher()(path)) {
    errno = EACCES;
    return -1;
  }
  int fd = -1;
  do fd = ::open(path.c_str(), flags);
  while (fd < 0 && errno == EINTR);
  return fd;
}

void watchDeviceOpens(std::function<bool(const std::string&)> w) { watcher() = std::move(w); }

}  // namespace quintava
