#include "app/controller_app.h"

namespace quintava {

int TControllerApp::loadPortConfig() { return 0; }
void TControllerApp::choosePort() {}
void TControllerApp::applyPort() {}
void TControllerApp::savePortConfig() {}

}  // namespace quintava
