#include "device/port_map.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "device/unique_fd.h"

namespace quintava {

namespace {

bool isBuiltInUartNode(const std::string& path) {
  return path.rfind("/dev/ttyS", 0) == 0 && path.find('/', 5) == std::string::npos;
}

// The kernel creates ttyS nodes for UARTs that may not exist; only a known UART type counts.
bool uartBehind(const std::string& path, int fd) {
  if (fd >= 0) {
    struct serial_struct info {};
    if (::ioctl(fd, TIOCGSERIAL, &info) == 0) return info.type != PORT_UNKNOWN;
  }
  // Not allowed to open it: sysfs tells the same without opening.
  std::ifstream type("/sys/class/tty/" + path.substr(5) + "/type");
  int value = PORT_UNKNOWN;
  return (type >> value) && value != PORT_UNKNOWN;
}

std::vector<std::string> namesIn(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
  if (!d) return names;
  while (const dirent* entry = ::readdir(d.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (name.rfind(prefix, 0) == 0) names.push_back(dir + "/" + name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::string comDevicePath(int comNumber) {
  const std::string variable = "QUINTAVA_COM" + std::to_string(comNumber);
  if (const char* value = std::getenv(variable.c_str()); value != nullptr && *value != '\0')
    return value;
  return "/dev/ttyS" + std::to_string(comNumber - 1);
}

bool serialDevicePresent(const std::string& path) {
  int fd = -1;
  do fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  const int openErrno = errno;
  const UniqueFd owned(fd);
  if (isBuiltInUartNode(path)) return uartBehind(path, fd);
  if (fd >= 0) return ::isatty(fd) == 1;
  // There but not ours to open now: it still counts, and opening it later says why it failed.
  return openErrno == EACCES || openErrno == EPERM || openErrno == EBUSY;
}

int serialPortCount() {
  int count = 0;
  for (int n = 1; n <= kComPorts; ++n)
    if (serialDevicePresent(comDevicePath(n))) count = n;
  return count;
}

std::vector<std::string> listSerialPorts() {
  std::vector<std::string> ports = namesIn("/dev/serial/by-id", "");
  for (const char* prefix : {"ttyUSB", "ttyACM"})
    for (std::string& name : namesIn("/dev", prefix)) ports.push_back(std::move(name));
  for (const std::string& name : namesIn("/dev", "ttyS"))
    if (serialDevicePresent(name)) ports.push_back(name);
  return ports;
}

}  // namespace quintava
