#include "app/controller_app.h"

namespace quintava {

void TControllerApp::loadProgramFile() {}

bool TControllerApp::saveProgramFile() { return false; }

}  // namespace quintava
