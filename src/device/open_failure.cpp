/*
 * Builds the explanation and advice for a port that could not be opened. makeOpenFailure picks a
 * hint by cause, looking at the device's permissions or the list of serial ports where that helps.
 * noteMappedDevice and noteNamedDevice may then be applied to the result: they replace the hint of
 * a missing device with one that fits how the user named it, and leave other causes as they are.
 */
#include "device/open_failure.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/port_map.h"

namespace quintava {

namespace {

// Empty when the device cannot be examined or its group id has no name, so the caller must be
// ready for no group.
std::string groupOf(const std::string& device) {
  struct stat st {};
  if (::stat(device.c_str(), &st) != 0) return {};
  const struct group* gr = ::getgrgid(st.st_gid);
  return gr != nullptr ? gr->gr_name : std::string{};
}

// What helps depends on who may open the device: its group when the group may read and write it
// (dialout, uucp), otherwise only its owner, which a udev rule or the administrator can change.
// Joining the root group is never advised.
std::string permissionHint(const std::string& device) {
  struct stat st {};
  const bool known = ::stat(device.c_str(), &st) == 0;
  // Both bits are needed, as a port is read and written: mode 0660 with group dialout leads to the
  // advice to join dialout, while 0600 or 0640 leads to the owner's text below.
  const bool groupMay = known && (st.st_mode & S_IRGRP) && (st.st_mode & S_IWGRP);
  const std::string group = known ? groupOf(device) : "dialout";
  if (groupMay && !group.empty() && group != "root")
    return "Join the group that owns the device (" + group + "), e.g. sudo usermod -aG " + group +
           " $USER, then log in again.";
  // The owner's id may have no account name, or the device may not be readable by stat; the text
  // then falls back to root.
  const struct passwd* owner = known ? ::getpwuid(st.st_uid) : nullptr;
  return "Only its owner (" + std::string(owner ? owner->pw_name : "root") +
         ") may open it. A udev rule or the administrator can give it to a group such as dialout.";
}

// Gives a full sentence in either case, so callers can append it as it is: two ports read "Serial
// ports here: /dev/ttyS0, /dev/ttyUSB0."
std::string serialPortsHere(const std::vector<std::string>& ports) {
  if (ports.empty()) return "No serial port was found on this machine.";
  std::string hint = "Serial ports here:";
  for (std::size_t i = 0; i < ports.size(); ++i) hint += (i == 0 ? " " : ", ") + ports[i];
  return hint + ".";
}

std::string noSuchDeviceHint() {
  const std::vector<std::string> ports = listSerialPorts();
  // The example uses the first port really present, so that it can be typed as shown; the fixed
  // name serves only when none was found.
  const std::string example = ports.empty() ? "/dev/ttyUSB0" : ports.front();
  return serialPortsHere(ports) + " Map one to COMn with QUINTAVA_COMn, e.g. QUINTAVA_COM1=" + example + ".";
}

// Where a link points, when the device's own name is a link whose target is gone; else empty.
std::string danglingTarget(const std::string& device) {
  // lstat looks at the link itself, where stat would follow it and fail on a missing target. That
  // the target is gone is not tested here: the callers come this way only for NoSuchDevice.
  struct stat st {};
  if (::lstat(device.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {};
  std::string target(4096, '\0');
  const ssize_t n = ::readlink(device.c_str(), target.data(), target.size());
  // readlink adds no terminating zero, so its count decides where the name ends. If the link
  // cannot be read, a neutral phrase keeps the sentence whole.
  return n > 0 ? target.substr(0, static_cast<std::size_t>(n)) : std::string("its target");
}

}  // namespace

// What `detail` means depends on the cause: for Busy it names who holds the device, for
// SettingsRejected it goes in brackets, for Other it is the entire hint, and the remaining causes
// ignore it.
OpenFailure makeOpenFailure(OpenCause cause, const std::string& device, const std::string& reason,
                            const std::string& detail) {
  OpenFailure failure{cause, device, reason, {}};
  switch (cause) {
    case OpenCause::NoSuchDevice:
      failure.hint = noSuchDeviceHint();
      break;
    case OpenCause::Busy:
      failure.hint = (detail.empty() ? std::string("Another program is using it.")
                                     : "It is in use by " + detail + ".") +
                     " Close that program and try again.";
      break;
    case OpenCause::NoPermission:
      failure.hint = permissionHint(device);
      break;
    case OpenCause::NotATerminal:
      failure.hint = "It is not a serial device. Point QUINTAVA_COMn at the adapter's tty.";
      break;
    case OpenCause::OwnTerminal:
      failure.hint = "Point QUINTAVA_COMn at the controller's serial port, not at the terminal.";
      break;
    case OpenCause::KernelConsole:
      failure.hint = "It is never used as a port unless QUINTAVA_COMn names it. Map the controller's port, "
                     "e.g. QUINTAVA_COM1=/dev/ttyUSB0.";
      break;
    case OpenCause::NamedConsole:
      failure.hint = "Opening it would set the machine's console to 2400 baud. Give --console as well to use it "
                     "all the same.";
      break;
    case OpenCause::SettingsRejected:
      failure.hint = "The device did not keep 2400 baud 8N1 without flow control" +
                     (detail.empty() ? std::string(".") : " (" + detail + ").");
      break;
    case OpenCause::Other:
      failure.hint = detail;
      break;
  }
  return failure;
}

namespace {

// "missing (unplugged?)." or "missing: a link to X, which is gone (unplugged?)."
std::string missingWords(const std::string& device, const char* guess) {
  // The opening bracket comes from either branch and the closing one from the end, so `guess` is
  // passed without brackets.
  const std::string target = danglingTarget(device);
  return "missing" + (target.empty() ? std::string(" (") : ": a link to " + target + ", which is gone (") + guess + ").";
}

}  // namespace

// Overwrites the general hint, so it has to run after makeOpenFailure. For comNumber 2 the text
// names QUINTAVA_COM2 both as the setting at fault and as the one to change.
void noteMappedDevice(OpenFailure& failure, int comNumber) {
  if (failure.cause != OpenCause::NoSuchDevice) return;
  const std::string variable = "QUINTAVA_COM" + std::to_string(comNumber);
  failure.hint = "The device that " + variable + " names is " + missingWords(failure.device, "unplugged?") +
                 " Plug it in, or set " + variable + " to another device. " + serialPortsHere(listSerialPorts());
}

void noteNamedDevice(OpenFailure& failure) {
  if (failure.cause != OpenCause::NoSuchDevice) return;
  failure.hint = "This path is " + missingWords(failure.device, "unplugged, or mistyped?") + " " +
                 serialPortsHere(listSerialPorts());
}

}  // namespace quintava
