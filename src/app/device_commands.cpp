#include "app/controller_app.h"

namespace quintava {

void TControllerApp::writeDevice() {}
void TControllerApp::readDevice() {}
void TControllerApp::countSerialPorts() {}
void TControllerApp::lineInit() {}
void TControllerApp::lineRelease() {}

}  // namespace quintava
