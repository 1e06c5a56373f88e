/*
 * Lists serial ports as text or as JSON, both built from the same helpers. comPortStates looks at
 * each COMn with stat and access, the adapters come from the links, and otherPorts takes both away
 * from the list of all serial ports. That is why the COM states and the links are gathered before
 * the others are worked out. The text form leaves out sections that have nothing to show.
 */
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
#include "jobs/port_target.h"
#include "model/serial_ports.h"

namespace quintava::cli {

namespace {

// Text longer than the width is kept whole, not cut, so a long name pushes its line to the right.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// Only the first link of each kind is shown in the text form; adapterObjects gives them all.
std::string pathName(const SerialAdapter& a) { return a.byPath.empty() ? "" : "path:" + a.byPath.front().name; }
std::string serialName(const SerialAdapter& a) {
  return a.byId.empty() ? "(no by-id name)" : "usb:" + serialNumberOf(a.byId.front().name);
}

}  // namespace

std::vector<std::string> adapterLines(const SerialLinks& links) {
  const std::vector<AdapterGroup> groups = adapterGroups(links);
  // Measured over all groups before any line is made, so that the columns line up from one group
  // to the next.
  std::size_t deviceWidth = 0, pathWidth = 0;
  for (const AdapterGroup& g : groups)
    for (const SerialAdapter& a : g.adapters) {
      deviceWidth = std::max(deviceWidth, a.device.size());
      pathWidth = std::max(pathWidth, pathName(a).size());
    }
  std::vector<std::string> lines;
  // Without adapters there is no heading either.
  if (groups.empty()) return lines;
  lines.push_back("adapters (device, where plugged in, serial number):");
  for (const AdapterGroup& g : groups) {
    // Adapters under a shared serial number are set two columns deeper than their group's line.
    const std::string indent = g.sharedSerial.empty() ? "  " : "    ";
    if (!g.sharedSerial.empty())
      lines.push_back("  usb:" + g.sharedSerial + " names " + std::to_string(g.adapters.size()) +
                      " adapters; choose one with path:");
    for (const SerialAdapter& a : g.adapters)
      lines.push_back(indent + padded(a.device, deviceWidth) + "  " + padded(pathName(a), pathWidth) + "  " + serialName(a));
  }
  return lines;
}

// The groups are flattened: serial_shared is all that remains of them. An adapter without a by-id
// link has a null serial, not the words the text form prints.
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

namespace {

// COMn as it is mapped here, found without opening it.
struct ComPortState {
  int n = 0;
  // holder is empty both when no holder was found and when none was looked for.
  std::string device, holder;
  bool exists = false, terminal = false, openable = false, console = false, unused = false;
};

std::vector<ComPortState> comPortStates() {
  std::vector<ComPortState> ports;
  for (int n = 1; n <= kComPorts; ++n) {
    ComPortState p;
    p.n = n;
    p.device = comDevicePath(n);
    struct stat st {};
    // stat follows links, so a link whose target is gone counts as missing.
    p.exists = ::stat(p.device.c_str(), &st) == 0;
    p.terminal = serialDevicePresent(p.device);
    // Tests permission to read and write only; a device held by another program can still pass.
    p.openable = p.exists && ::access(p.device.c_str(), R_OK | W_OK) == 0;
    p.console = isKernelConsole(p.device);
    // The console as nobody's choice is missing; named with QUINTAVA_COMn it is used, and said so.
    p.unused = p.console && !comPortMapped(n);
    // Not looked up for a console nobody chose, which is reported as missing.
    p.holder = p.exists && !p.unused ? deviceHolder(p.device) : "";
    ports.push_back(p);
  }
  return ports;
}

// The serial devices that neither COMn nor an adapter's links name.
nlohmann::json otherPorts(const std::vector<ComPortState>& com, const SerialLinks& links) {
  nlohmann::json others = nlohmann::json::array();
  // An adapter is listed once, with all its names.
  std::vector<std::string> shown;
  // Compared by identity rather than by path, so that a device reached under two names is not
  // listed again.
  for (const ComPortState& p : com) shown.push_back(jobs::deviceIdentity(p.device));
  for (const SerialAdapter& a : serialAdapters(links)) shown.push_back(a.device);
  for (const std::string& port : listSerialPorts())
    if (std::find(shown.begin(), shown.end(), jobs::deviceIdentity(port)) == shown.end()) others.push_back(port);
  return others;
}

}  // namespace

// The order is fixed: the COM ports, the adapters, then one object for the others, present even
// when its list is empty.
std::vector<nlohmann::json> portObjects() {
  std::vector<nlohmann::json> objects;
  const auto com = comPortStates();
  for (const ComPortState& p : com)
    objects.push_back({{"port", "COM" + std::to_string(p.n)}, {"device", p.device}, {"exists", p.exists},
                       {"terminal", p.terminal}, {"openable", p.openable && !p.unused}, {"holder", p.holder},
                       {"console", p.console}});
  const SerialLinks links = readSerialLinks(serialLinksDir());
  for (const nlohmann::json& adapter : adapterObjects(links)) objects.push_back(adapter);
  objects.push_back({{"others", otherPorts(com, links)}});
  return objects;
}

int listPorts(bool json) {
  if (json) {
    for (const nlohmann::json& object : portObjects()) printJson(object);
    return 0;
  }
  const auto com = comPortStates();
  for (const ComPortState& p : com) {
    // The first case that holds gives the word, so the order matters: an unused console reads as
    // missing although its device may exist, and "no permission" is left for a serial port that
    // exists but fails the access test.
    std::string state = p.unused      ? "missing (kernel console, not used)"
                        : !p.exists   ? "missing"
                        : !p.terminal ? "not a serial port"
                        : p.openable  ? "ready"
                                      : "no permission";
    if (p.console && !p.unused) state += ", kernel console";
    if (!p.holder.empty()) state += ", in use by " + p.holder;
    // Room for any positive int: 3 letters, up to 10 digits, 2 spaces and the closing null make
    // 16.
    char head[16];
    std::snprintf(head, sizeof head, "COM%d  ", p.n);
    // Made printable before it is padded, since each \xNN takes four columns and would otherwise
    // upset the width.
    std::string text = printableText(p.device);
    if (text.size() < 24) text.resize(24, ' ');
    printLine(stdout, head + text + " " + state);
  }
  const SerialLinks links = readSerialLinks(serialLinksDir());
  for (const std::string& line : adapterLines(links)) printLine(stdout, line);
  const nlohmann::json others = otherPorts(com, links);
  if (!others.empty()) {
    std::string text = "other serial devices:";
    for (const auto& o : others) text += " " + o.get<std::string>();
    printLine(stdout, text);
  }
  return 0;
}

}  // namespace quintava::cli
