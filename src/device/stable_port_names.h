#pragma once
// Serial adapters by what survives a reboot and a replug: udev's /dev/serial/by-id links hold an
// adapter's serial number, its /dev/serial/by-path links the place it is plugged in. Identical
// cheap adapters without serial numbers are told apart only by the second.
#include <optional>
#include <string>
#include <vector>

namespace quintava {

// One link of by-id/ or by-path/.
struct SerialLink {
  std::string name;    // in its folder: usb-FTDI_FT232R_USB_UART_A601EXYZ-if00-port0
  std::string path;    // the link itself, what is opened: /dev/serial/by-id/usb-...
  std::string device;  // the device it leads to, canonical: /dev/ttyUSB0
};

// The links of the two folders as they were when read; links whose device is gone are left out.
struct SerialLinks {
  std::string dir;  // that holds by-id/ and by-path/
  std::vector<SerialLink> byId, byPath;  // each sorted by name
};

// The folder that holds by-id/ and by-path/: QUINTAVA_SERIAL_LINKS_DIR when set and not empty,
// else /dev/serial. A test points it at links of its own, never at the machine's devices.
std::string serialLinksDir();
// Reads both folders once; a folder that is missing holds no links.
SerialLinks readSerialLinks(const std::string& dir);

// The serial number a by-id name holds: its last "_" field once the bus ("usb-") and the
// interface ("-if00-port0") are taken off. usb-FTDI_FT232R_USB_UART_A601EXYZ-if00-port0 holds A601EXYZ.
std::string serialNumberOf(const std::string& byIdName);

// usb:SERIAL or path:POSITION, as a port may be named.
bool isStablePortName(const std::string& text);

// What a usb: or path: name chose: the one adapter's link, else the words that say why none, naming
// the candidates (every adapter of that folder when none matched, the ones that did when several).
struct StableChoice {
  std::optional<SerialLink> link;
  std::string problem;
};
// usb:SERIAL is the by-id link whose serial number is SERIAL; path:POSITION the by-path link whose
// name is POSITION or holds it as whole "-" fields (path:usb-0:1.2:1.0). Several links to one
// device are one adapter.
StableChoice chooseStablePort(const SerialLinks& links, const std::string& text);

// One adapter with all its names.
struct SerialAdapter {
  std::string device;
  std::vector<SerialLink> byId, byPath;
};
// Every device that a link leads to, sorted by device.
std::vector<SerialAdapter> serialAdapters(const SerialLinks& links);
// The adapter a device path leads to (through any link), if a link leads there.
std::optional<SerialAdapter> adapterOf(const SerialLinks& links, const std::string& device);

// Adapters that usb: cannot tell apart because their by-id names hold the same serial number (the
// ports of a two-port adapter, clones that all carry one number), a group each; every other
// adapter in a group of its own with an empty serial. In the order of serialAdapters.
struct AdapterGroup {
  std::string sharedSerial;
  std::vector<SerialAdapter> adapters;
};
std::vector<AdapterGroup> adapterGroups(const SerialLinks& links);

}  // namespace quintava
