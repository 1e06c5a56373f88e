#pragma once
// Everything the command line takes from files, checked before a byte goes to a controller: the
// program (values the controller can hold), the settings file (five bytes, each 0 or 1), the port
// file, and the folder a read writes into. A failure is the message and status 2.
#include <optional>
#include <string>
#include <vector>

#include "cli/port_target.h"
#include "model/device_settings.h"
#include "model/step_program.h"

namespace quintava::cli {

struct InputError {
  int status = 2;
  std::string message;  // without the "quintava-cli: " in front
};

template <typename T>
struct Checked {
  std::optional<T> value;
  InputError error;
  explicit operator bool() const { return value.has_value(); }
};

// A program file, or "-" for standard input. With `sending`, values out of the controller's range
// are refused, each named by step and field.
Checked<StepProgram> programFrom(const std::string& file, bool sending);

// The settings from `file`, or from quintava.stp when `file` is empty (the defaults when there is
// none): exactly five bytes, each 0 or 1. `sending` words the refusal for a command that sends them.
Checked<DeviceSettings> settingsFrom(const std::string& file, bool sending);

// The port quintava.cfg names (COM1 when there is none); an incorrect file is refused.
Checked<PortTarget> configuredPort();

// OUT can be written: "-", or a regular file or none in a folder that exists and may be written.
std::optional<InputError> writableOut(const std::string& out);

}  // namespace quintava::cli
