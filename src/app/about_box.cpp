#include "app/controller_app.h"

namespace quintava {

void TControllerApp::showAboutBox() {}

}  // namespace quintava
