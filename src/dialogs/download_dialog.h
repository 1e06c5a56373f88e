#pragma once
// "Download data to device": the confirmation before the step program is written to the controller.
#include <memory>

#include "ui/tv_dialog.h"

namespace quintava {

// "~D~ownload" closes with cmOK, "~C~ancel" and Esc with cmCancel. Neither is the default button;
// the focus starts on "~D~ownload", so Enter right away starts the transfer.
std::unique_ptr<TVDialog> makeDownloadDialog(finalcut::FWidget* parent);

}  // namespace quintava
