#include "app/controller_app.h"
#include "dialogs/setup_dialogs.h"
#include "files/settings_file.h"
#include "ui/close_codes.h"
#include "ui/help_context.h"

namespace quintava {

void TControllerApp::runSetup() {
  const HelpContext where(kSettingsHelpContext);
  DeviceSettings& s = state_.settings;
  ModeDialogData mode{s.clockMode};
  if (runDialog(makeModeDialog(this, mode)) != cmOK) return;  // nothing changed, written or sent
  s.clockMode = mode.clockMode;
  if (s.clockMode == 0) {  // only the internal clock has options
    OptionsDialogData options{s.startSource, s.periodicity, s.speed, s.endState};
    if (runDialog(makeOptionsDialog(this, options)) == cmOK) {
      s.startSource = options.startSource;
      s.periodicity = options.periodicity;
      s.speed = options.speed;
      s.endState = options.endState;
    }
  }
  // Saved and sent on every path past the first dialog, whatever became of the second.
  saveSettingsFile();
  sendSettings();
}

void TControllerApp::loadSettingsFile() {
  // No file: the settings keep their defaults, and nobody is told.
  if (auto read = readSettingsFile(kSettingsFileName)) state_.settings = *read;
}

void TControllerApp::saveSettingsFile() {
  // A file that cannot be written is not reported: the settings still hold for this run and are
  // still sent.
  (void)writeSettingsFile(kSettingsFileName, state_.settings);
}

}  // namespace quintava
