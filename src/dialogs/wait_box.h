#pragma once
// The WAIT box that stands on the screen while step data moves over the line.
#include <memory>

#include "ui/dialog.h"

namespace quintava {

// Already drawn when it returns; not modal, no button, takes no input. Destroying it takes it off
// the screen.
std::unique_ptr<Dialog> makeWaitBox(finalcut::FWidget* parent);

}  // namespace quintava
