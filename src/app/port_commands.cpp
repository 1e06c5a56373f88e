#include <string>

#include "app/controller_app.h"
#include "app/outcome_text.h"
#include "device/open_failure.h"
#include "dialogs/serial_port_dialog.h"
#include "files/port_config_file.h"
#include "ui/close_codes.h"
#include "ui/message_box.h"

namespace quintava {

int TControllerApp::loadPortConfig() {
  const PortConfigReading reading = readPortConfigFile(kPortConfigFileName, state_.serialPortCount);
  // A digit 1..4 is taken even for a port that is not there, so the dialog that follows shows it.
  if (reading.portIndex) state_.portIndex = static_cast<std::int16_t>(*reading.portIndex);
  switch (reading.status) {
    case PortConfigStatus::Usable:
      applyPort();
      return 0;
    case PortConfigStatus::NotFound:
      showError(this, "QUINTAVA.CFG not found !\nSet COM port !");
      return -10;
    case PortConfigStatus::Incorrect:
      break;
  }
  showError(this, "Incorrect COM port in QUINTAVA.CFG !\nSet the correct COM port !");
  return -10;
}

void TControllerApp::choosePort() {
  // Inside the Set COM port command the line is already up; at start-up lineInit follows anyway.
  const bool lineStarted = running_ > 0;
  const std::int16_t before = state_.portIndex;
  if (state_.serialPortCount <= 1) {
    state_.portIndex = 0;
  } else {
    PortDialogData data{state_.portIndex};
    if (runDialog(makeSerialPortDialog(this, state_.serialPortCount, data)) == cmOK)
      state_.portIndex = data.portIndex;  // taken as chosen, not checked against the count
  }
  const bool moved = lineStarted && state_.portIndex != before;
  if (moved) lineRelease();  // the old device lets go (DTR off, its settings back) before the switch
  applyPort();
  savePortConfig();
  if (!moved) return;
  // The new port is programmed now rather than at the next start, and if it cannot be opened the
  // user hears at once which device failed, why, and what helps.
  lineInit();
  if (!line_.isOpen() && line_.lastOpenFailure()) showError(this, openFailureLines(*line_.lastOpenFailure()));
}

void TControllerApp::applyPort() {
  line_.setPortIndex(state_.portIndex);
  portLabel().setText("COM" + std::to_string(state_.portIndex + 1));
}

void TControllerApp::savePortConfig() {
  // Not reported when it fails: the choice then holds for this run only.
  (void)writePortConfigFile(kPortConfigFileName, state_.portIndex);
}

}  // namespace quintava
