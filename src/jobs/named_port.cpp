/*
 * Turns a port's name into a target and notes the by-id and by-path links of its device. A usb: or
 * path: name is looked up among the links, other text goes to parsePort, and a target from either
 * way passes through noteLinks.
 */
#include "jobs/named_port.h"

namespace quintava::jobs {

void noteLinks(PortTarget& port, const SerialLinks& links) {
  const auto adapter = adapterOf(links, port.device);
  if (!adapter) return;
  // The first link stands in until the loops below find one equal to the device's own path.
  if (!adapter->byId.empty()) port.byId = adapter->byId.front().path;
  if (!adapter->byPath.empty()) port.byPath = adapter->byPath.front().path;
  // The link chosen is the one named, whatever the others are.
  for (const SerialLink& l : adapter->byId)
    if (l.path == port.device) port.byId = l.path;
  for (const SerialLink& l : adapter->byPath)
    if (l.path == port.device) port.byPath = l.path;
}

std::variant<PortTarget, PortProblem> portNamed(const std::string& text, const SerialLinks& links) {
  std::optional<PortTarget> port;
  if (isStablePortName(text)) {
    const StableChoice choice = chooseStablePort(links, text);
    if (!choice.link) return PortProblem{choice.problem};
    port = PortTarget{text, choice.link->path, -1};
  } else {
    port = parsePort(text);
  }
  if (!port) return PortProblem{"not a port: " + text + " (COM1 to COM4, a device path, usb:SERIAL or path:POSITION)"};
  noteLinks(*port, links);
  return *port;
}

}  // namespace quintava::jobs
