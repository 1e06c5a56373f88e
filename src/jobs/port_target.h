#pragma once
// Which device a PORT of the command line means: COM1..COM4 as the program maps them, or a path.
#include <optional>
#include <string>

namespace quintava::jobs {

struct PortTarget {
  std::string name;    // "COM2", or the path as given
  std::string device;  // what is opened
  int index = -1;      // 0..3 for COM1..COM4, -1 for a path
  // The device's /dev/serial links, where it has any; for usb: and path: one of them is `device`.
  std::string byId{}, byPath{};
};

// COMn (n 1..4, any case) or a device path; nothing for anything else.
std::optional<PortTarget> parsePort(const std::string& text);
// The port of quintava.cfg in the current directory, else COM1.
PortTarget defaultPort();

// The device behind a path, so that two names of one device (a link and its target, a path with
// "..") are one controller; the path itself when it leads nowhere.
std::string deviceIdentity(const std::string& device);

}  // namespace quintava::jobs
