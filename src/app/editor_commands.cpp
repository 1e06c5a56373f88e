#include "app/controller_app.h"

namespace quintava {

void TControllerApp::editProgram() {}

}  // namespace quintava
