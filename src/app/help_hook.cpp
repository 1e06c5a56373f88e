#include "app/controller_app.h"

namespace quintava {

void TControllerApp::helpHook() {}

}  // namespace quintava
