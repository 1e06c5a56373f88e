#include "cli/port_list.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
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

namespace {

std::string sameDevice(const std::string& path) {
  std::error_code error;
  const auto canonical = std::filesystem::canonical(path, error);
  return error ? path : canonical.string();
}

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

std::string pathName(const SerialAdapter& a) { return a.byPath.empty() ? "" : "path:" + a.byPath.front().name; }
std::string serialName(const SerialAdapter& a) {
  return a.byId.empty() ? "(no by-id name)" : "usb:" + serialNumberOf(a.byId.front().name);
}

}  // namespace

std::vector<std::string> adapterLines(const SerialLinks& links) {
  const std::vector<AdapterGroup> groups = adapterGroups(links);
  std::size_t deviceWidth = 0, pathWidth = 0;
  for (const AdapterGroup& g : groups)
    for (const SerialAdapter& a : g.adapters) {
      deviceWidth = std::max(deviceWidth, a.device.size());
      pathWidth = std::max(pathWidth, pathName(a).size());
    }
  std::vector<std::string> lines;
  if (groups.empty()) return lines;
  lines.push_back("adapters (device, where plugged in, serial number):");
  for (const AdapterGroup& g : groups) {
    const std::string indent = g.sharedSerial.empty() ? "  " : "    ";
    if (!g.sharedSerial.empty())
      lines.push_back("  usb:" + g.sharedSerial + " names " + std::to_string(g.adapters.size()) +
                      " adapters; choose one with path:");
    for (const SerialAdapter& a : g.adapters)
      lines.push_back(indent + padded(a.device, deviceWidth) + "  " + padded(pathName(a), pathWidth) + "  " + serialName(a));
  }
  return lines;
}

std::vector<nlohmann::json> adapterObjects(const SerialLinks& links) {
  std::vector<nlohmann::json> objects;
  for (const AdapterGroup& g : adapterGroups(links))
    for (const SerialAdapter& a : g.adapters) {
      nlohmann::json byId = nlohmann::json::array(), byPath = nlohmann::json::array();
      for (const SerialLink& l : a.byId) byId.push_back(l.path);
      for (const SerialLink& l : a.byPath) byPath.push_back(l.path);
      objects.push_back({{"adapter", a.device},
                         {"by_id", byId},
                         {"by_path", byPath},
                         {"serial", a.byId.empty() ? nlohmann::json(nullptr) : nlohmann::json(serialNumberOf(a.byId.front().name))},
                         {"serial_shared", !g.sharedSerial.empty()}});
    }
  return objects;
}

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
  const SerialLinks links = readSerialLinks(serialLinksDir());
  // An adapter is listed once, with all its names.
  std::vector<std::string> shown;
  for (const std::string& device : mapped) shown.push_back(sameDevice(device));
  for (const SerialAdapter& a : serialAdapters(links)) shown.push_back(a.device);
  for (const std::string& port : listSerialPorts())
    if (std::find(shown.begin(), shown.end(), sameDevice(port)) == shown.end()) others.push_back(port);
  if (json) {
    for (const nlohmann::json& adapter : adapterObjects(links)) printJson(adapter);
  } else {
    for (const std::string& line : adapterLines(links)) printLine(stdout, line);
  }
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
