#pragma once
// Why a serial device could not be opened, in words that help the user put it right.
#include <string>

namespace quintava {

enum class OpenCause {
  NoSuchDevice,
  Busy,
  NoPermission,
  NotATerminal,
  OwnTerminal,       // the terminal the program itself runs in
  KernelConsole,     // a COMn's default device is the kernel's console: never opened
  NamedConsole,      // a device named by path is the kernel's console: opened only when that is meant
  SettingsRejected,  // the device did not keep 2400 8N1 raw
  Other,
};

struct OpenFailure {
  OpenCause cause = OpenCause::Other;
  std::string device;  // the path as configured
  std::string reason;  // errno text or what the device did
  std::string hint;    // what the user can do about it
};

// Builds the failure with the hint for its cause (port list, holder, group).
OpenFailure makeOpenFailure(OpenCause cause, const std::string& device, const std::string& reason,
                            const std::string& detail = {});

// A missing device that QUINTAVA_COMn already names: the hint says that the mapped device is gone
// (unplugged, or a link whose target is gone) instead of telling how to map one. Other failures are
// left as they are.
void noteMappedDevice(OpenFailure& failure, int comNumber);
// The same for a device named by its path (quintava-cli -p): that path is missing, and the serial
// devices that are there are listed.
void noteNamedDevice(OpenFailure& failure);

}  // namespace quintava
