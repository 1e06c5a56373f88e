#pragma once
// A port as a person or a job file names it: COM1..COM4, a device path, or by what survives a
// replug, usb:SERIAL and path:POSITION, chosen among the /dev/serial links read once for the run.
#include <string>
#include <variant>

#include "device/stable_port_names.h"
#include "jobs/port_target.h"

namespace quintava::jobs {

// What the name does not lead to is said in words: a usb: or path: that matches no adapter or
// several (naming them), or no port at all.
struct PortProblem {
  std::string message;
};

// The port, its links noted; usb: and path: open the link they chose, so the port stays the one
// named even when the adapter comes back under another ttyUSB number.
std::variant<PortTarget, PortProblem> portNamed(const std::string& text, const SerialLinks& links);

// Fills in the by-id and by-path links of the port's device, where it has any.
void noteLinks(PortTarget& port, const SerialLinks& links);

}  // namespace quintava::jobs
