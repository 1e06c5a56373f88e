#include "app/controller_app.h"

namespace quintava {

void TControllerApp::runSetup() {}
void TControllerApp::loadSettingsFile() {}
void TControllerApp::saveSettingsFile() {}

}  // namespace quintava
