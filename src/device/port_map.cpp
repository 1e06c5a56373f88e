#include "device/port_map.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "device/kernel_text.h"
#include "device/stable_port_names.h"


namespace quintava {

namespace {

bool isBuiltInUartNode(const std::string& path) {
  return path.rfind("/dev/ttyS", 0) == 0 && path.find('/', 5) == std::string::npos;
}

// The kernel creates ttyS nodes for UARTs that may not exist; sysfs tells which have one, without
// opening the port (opening raises DTR and RTS).
bool uartBehind(const std::string& path) {
  const std::vector<std::string> type = wordsOf(kernelText("/sys/class/tty/" + path.substr(5) + "/type"));
  int value = PORT_UNKNOWN;
  return !type.empty() && std::sscanf(type.front().c_str(), "%d", &value) == 1 && value != PORT_UNKNOWN;
}

// A character device that a tty driver of the kernel serves (/proc/tty/drivers).
bool ttyDriverServes(dev_t device) {
  const std::string drivers = kernelText("/proc/tty/drivers");
  std::string_view rest = drivers;
  for (; !rest.empty(); rest.remove_prefix(std::min(rest.size(), firstLineOf(rest).size() + 1))) {
    // name, node, major, minors, type
    const std::vector<std::string> fields = wordsOf(firstLineOf(rest));
    unsigned major = 0;
    if (fields.size() < 4 || std::sscanf(fields[2].c_str(), "%u", &major) != 1) continue;
    unsigned first = 0, last = 0;
    const int got = std::sscanf(fields[3].c_str(), "%u-%u", &first, &last);
    if (got < 1) continue;
    if (got == 1) last = first;
    if (major == ::major(device) && ::minor(device) >= first && ::minor(device) <= last) return true;
  }
  return false;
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

// What is a console on every Linux machine, whatever the kernel was told: /dev/console and the
// virtual consoles /dev/tty0 (the one in front) to /dev/tty63.
constexpr unsigned kTtyMajor = 4, kConsoleMajor = 5, kConsoleMinor = 1, kVirtualConsoles = 64;

bool isConsoleAlways(const std::string& path) {
  const std::string prefix = "/dev/tty";
  if (path == "/dev/console") return true;
  return path.size() > prefix.size() && path.rfind(prefix, 0) == 0 &&
         path.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

bool isConsoleAlways(dev_t device) {
  return (::major(device) == kConsoleMajor && ::minor(device) == kConsoleMinor) ||
         (::major(device) == kTtyMajor && ::minor(device) < kVirtualConsoles);
}

}  // namespace

std::vector<std::string> consolesIn(const std::string& cmdline) {
  std::vector<std::string> found;
  for (const std::string& word : wordsOf(cmdline)) {
    if (word.rfind("console=", 0) != 0) continue;
    const std::string device = word.substr(8);
    found.push_back("/dev/" + device.substr(0, device.find(',')));
  }
  return found;
}

std::vector<std::string> kernelConsoles() {
  if (const char* given = std::getenv("QUINTAVA_KERNEL_CMDLINE")) return consolesIn(given);
  std::vector<std::string> found = consolesIn(std::string(firstLineOf(kernelText("/proc/cmdline"))));
  // The consoles in use, also those the kernel chose without being told.
  for (const std::string& name : wordsOf(kernelText("/sys/class/tty/console/active"))) found.push_back("/dev/" + name);
  return found;
}

namespace {

// kernelConsoles(), read when a device first needs it and kept for the rest of one look at the
// ports: the files it reads are the same for each.
class KernelConsoles {
 public:
  const std::vector<std::string>& list() {
    if (!list_) list_ = kernelConsoles();
    return *list_;
  }

 private:
  std::optional<std::vector<std::string>> list_;
};

bool isKernelConsoleOf(const std::string& path, KernelConsoles& consoles) {
  struct stat node {};
  const bool known = ::stat(path.c_str(), &node) == 0 && S_ISCHR(node.st_mode);
  if (isConsoleAlways(path) || (known && isConsoleAlways(node.st_rdev))) return true;
  for (const std::string& console : consoles.list()) {
    if (console == path) return true;
    struct stat other {};
    if (known && ::stat(console.c_str(), &other) == 0 && S_ISCHR(other.st_mode) && other.st_rdev == node.st_rdev)
      return true;
  }
  return false;
}

bool comIsDefaultConsoleOf(int comNumber, KernelConsoles& consoles) {
  return !comPortMapped(comNumber) && isKernelConsoleOf(comDevicePath(comNumber), consoles);
}

}  // namespace

bool isKernelConsole(const std::string& path) {
  KernelConsoles consoles;
  return isKernelConsoleOf(path, consoles);
}

bool comIsDefaultConsole(int comNumber) {
  KernelConsoles consoles;
  return comIsDefaultConsoleOf(comNumber, consoles);
}

std::string comDevicePath(int comNumber) {
  const std::string variable = "QUINTAVA_COM" + std::to_string(comNumber);
  if (const char* value = std::getenv(variable.c_str()); value != nullptr && *value != '\0')
    return value;
  return "/dev/ttyS" + std::to_string(comNumber - 1);
}

bool comPortMapped(int comNumber) {
  const char* value = std::getenv(("QUINTAVA_COM" + std::to_string(comNumber)).c_str());
  return value != nullptr && *value != '\0';
}

bool serialDevicePresent(const std::string& path) {
  // From the node and the kernel's tables only: a port nobody chose is never opened.
  struct stat node {};
  if (::stat(path.c_str(), &node) != 0 || !S_ISCHR(node.st_mode)) return false;
  if (isBuiltInUartNode(path)) return uartBehind(path);
  return ttyDriverServes(node.st_rdev);
}

int highestSerialPort() {
  KernelConsoles consoles;
  int count = 0;
  for (int n = 1; n <= kComPorts; ++n)
    // Presence first: the consoles are read only for a device that is there.
    if (serialDevicePresent(comDevicePath(n)) && !comIsDefaultConsoleOf(n, consoles)) count = n;
  return count;
}

std::vector<std::string> listSerialPorts() {
  std::vector<std::string> ports = namesIn(serialLinksDir() + "/by-id", "");
  for (const char* prefix : {"ttyUSB", "ttyACM"})
    for (std::string& name : namesIn("/dev", prefix)) ports.push_back(std::move(name));
  for (const std::string& name : namesIn("/dev", "ttyS"))
    if (serialDevicePresent(name)) ports.push_back(name);
  KernelConsoles consoles;
  ports.erase(std::remove_if(ports.begin(), ports.end(),
                             [&consoles](const std::string& port) { return isKernelConsoleOf(port, consoles); }),
              ports.end());
  return ports;
}

}  // namespace quintava
