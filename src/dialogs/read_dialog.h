#pragma once
// "Read data from device": the confirmation before the step program is read from the controller.
#include <memory>

#include "ui/tv_dialog.h"

namespace quintava {

// "~R~ead" closes with cmOK, "~C~ancel" and Esc with cmCancel. Neither is the default button; the
// focus starts on "~R~ead", so Enter right away starts the transfer.
std::unique_ptr<TVDialog> makeReadDialog(finalcut::FWidget* parent);

}  // namespace quintava
