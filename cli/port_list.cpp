#include "cli/port_list.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/output.h"
#include "files/name_text.h"
#include "device/port_map.h"
#include "device/port_users.h"
#include "model/serial_ports.h"

namespace quintava::cli {

int listPorts(bool json) {
  nlohmann::json others = nlohmann::json::array();
  std::vector<std::string> mapped;
  for (int n = 1; n <= kComPorts; ++n) {
    const std::string device = comDevicePath(n);
    mapped.push_back(device);
    struct stat st {};
    const bool exists = ::stat(device.c_str(), &st) == 0;
    const bool terminal = serialDevicePresent(device);
    const bool openable = exists && ::access(device.c_str(), R_OK | W_OK) == 0;
    const bool console = isKernelConsole(device);
    // The console as nobody's choice is missing; named with QUINTAVA_COMn it is used, and said so.
    const bool unused = console && !comPortMapped(n);
    const std::string holder = exists && !unused ? deviceHolder(device) : "";
    if (json) {
      printJson({{"port", "COM" + std::to_string(n)}, {"device", device}, {"exists", exists}, {"terminal", terminal},
                 {"openable", openable && !unused}, {"holder", holder}, {"console", console}});
      continue;
    }
    std::string state = unused      ? "missing (kernel console, not used)"
                        : !exists   ? "missing"
                        : !terminal ? "not a serial port"
                        : openable  ? "ready"
                                    : "no permission";
    if (console && !unused) state += ", kernel console";
    if (!holder.empty()) state += ", in use by " + holder;
    char head[16];
    std::snprintf(head, sizeof head, "COM%d  ", n);
    std::string text = printableText(device);
    if (text.size() < 24) text.resize(24, ' ');
    printLine(stdout, head + text + " " + state);
  }
  for (const std::string& port : listSerialPorts())
    if (std::find(mapped.begin(), mapped.end(), port) == mapped.end()) others.push_back(port);
  if (json) {
    printJson({{"others", others}});
  } else if (!others.empty()) {
    std::string text = "other serial devices:";
    for (const auto& o : others) text += " " + o.get<std::string>();
    printLine(stdout, text);
  }
  return 0;
}

}  // namespace quintava::cli
