#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "app/controller_app.h"
#include "device/transfer_text.h"
#include "device/open_failure.h"
#include "device/port_map.h"
#include "dialogs/serial_port_dialog.h"
#include "files/port_config_file.h"
#include "ui/close_codes.h"
#include "ui/help_context.h"
#include "ui/message_box.h"

namespace quintava {

namespace {

// What is wrong with, or worth knowing about, the device QUINTAVA_COMn names.
std::vector<std::string> mappedPortLines(int comNumber) {
  const std::string com = "COM" + std::to_string(comNumber);
  const std::string device = comDevicePath(comNumber);
  if (serialDevicePresent(device) && isKernelConsole(device))
    return {com + ": " + device + " is the kernel's console.", "It is used because QUINTAVA_" + com + " names it."};
  struct stat node {};
  if (::stat(device.c_str(), &node) == 0)
    return {com + ": " + device + " is not a serial port.", "Map the controller's port",
            "with QUINTAVA_" + com + "=DEVICE."};
  return {com + ": " + device + " is missing.", "Plug it in, or map another device", "with QUINTAVA_" + com + "=DEVICE."};
}

// A port mapped to a device that is missing now (unplugged, not a terminal) is still the user's
// choice: it stays, with its file, and the message says which device is missing.
bool mappedButMissing(const PortConfigReading& reading) {
  return reading.status == PortConfigStatus::Incorrect && reading.portIndex && comPortMapped(*reading.portIndex + 1);
}

}  // namespace

void TControllerApp::readPortConfig() {
  startPort_ = readPortConfigFile(kPortConfigFileName, state_.highestSerialPort);
  // A digit 1..4 is taken even for a port that is not there, so the dialog that follows shows it.
  if (startPort_.portIndex) line_.setPortIndex(*startPort_.portIndex);
  if (startPort_.status == PortConfigStatus::Usable || mappedButMissing(startPort_)) applyPort();
}

PortFile TControllerApp::reportPortConfig() {
  const PortConfigReading& reading = startPort_;
  if (mappedButMissing(reading)) {
    showError(this, mappedPortLines(*reading.portIndex + 1));
    return PortFile::Usable;
  }
  switch (reading.status) {
    case PortConfigStatus::Usable:
      // The kernel's console is used only because QUINTAVA_COMn names it; the user hears so.
      if (isKernelConsole(line_.devicePath()))
        showMessage(this, MessageKind::Confirm, mappedPortLines(line_.portIndex() + 1));
      return PortFile::Usable;
    case PortConfigStatus::Unreadable: {
      std::vector<std::string> lines{"QUINTAVA.CFG not found !", "Set COM port !"};
      // There, but no file to read (a FIFO, a folder, no permission): its name and why.
      if (reading.error != ENOENT) lines.push_back(std::string(kPortConfigFileName) + ": " + fileErrorText(reading.error));
      showError(this, lines);
      return PortFile::MustChoose;
    }
    case PortConfigStatus::Incorrect:
      break;
  }
  showError(this, "Incorrect COM port in QUINTAVA.CFG !\nSet the correct COM port !");
  return PortFile::MustChoose;
}

void TControllerApp::choosePort(PortChoice when) {
  const HelpContext where(kPortsHelpContext);
  const int before = line_.portIndex();
  int chosen = 0;
  if (state_.highestSerialPort > 1) {
    PortDialogData data{static_cast<std::int16_t>(before)};
    chosen = runDialog(makeSerialPortDialog(this, state_.highestSerialPort, data)) == cmOK
                 ? data.portIndex  // taken as chosen, not checked against the count
                 : before;
  }
  // From the menu the line is up: the old device lets go (DTR off, its settings back) before the
  // switch. At start-up lineInit follows anyway.
  const bool moved = when == PortChoice::FromMenu && chosen != before;
  if (moved) lineRelease();
  line_.setPortIndex(chosen);
  applyPort();
  savePortConfig();
  if (!moved) return;
  // The new port is programmed now rather than at the next start, and if it cannot be opened the
  // user hears at once which device failed, why, and what helps.
  lineInit();
  if (!line_.isOpen() && line_.lastOpenFailure()) showError(this, openFailureLines(*line_.lastOpenFailure()));
}

void TControllerApp::applyPort() { portLabel().setText("COM" + std::to_string(line_.portIndex() + 1)); }

void TControllerApp::savePortConfig() {
  // Not reported when it fails: the choice then holds for this run only.
  (void)writePortConfigFile(kPortConfigFileName, line_.portIndex());
}

}  // namespace quintava
