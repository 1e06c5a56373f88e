#pragma once
// Everything a job takes from files, checked before a byte goes to a controller: the program
// (values the controller can hold), the settings file (five bytes, each 0 or 1), the port file, and
// the folder a read writes into. A failure is its message: a file that cannot be used.
#include <optional>
#include <string>
#include <vector>

#include "files/program_file_io.h"
#include "jobs/port_target.h"
#include "model/device_settings.h"
#include "model/step_program.h"

namespace quintava::jobs {

struct InputError {
  std::string message;  // without the program's name in front
};

template <typename T>
struct Checked {
  std::optional<T> value;
  InputError error;
  explicit operator bool() const { return value.has_value(); }
};

// A program file, or "-" for standard input. With `sending`, values out of the controller's range
// are refused, each named by step and field.
Checked<StepProgram> programFrom(const std::string& file, bool sending, DelayTexts texts = DelayTexts::AsLoaded);

// The settings from `file`, or from quintava.stp when `file` is empty (the defaults when there is
// none): exactly five bytes, each 0 or 1. `sending` words the refusal for a command that sends them.
Checked<DeviceSettings> settingsFrom(const std::string& file, bool sending);

// The port quintava.cfg names (COM1 when there is none); an incorrect file is refused.
Checked<PortTarget> configuredPort();

// OUT can be written: "-", or a regular file or none in a folder that exists and may be written.
std::optional<InputError> writableOut(const std::string& out);

}  // namespace quintava::jobs
