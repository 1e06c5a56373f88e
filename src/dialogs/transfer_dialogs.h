#pragma once
// The confirmations in front of a transfer: "Download data to device" and "Read data from device".
#include <memory>

#include "ui/dialog.h"

namespace quintava {

// The first button ("~D~ownload" or "~R~ead") closes with cmOK, "~C~ancel" and Esc with cmCancel.
// Neither is the default button; the focus starts on the first, so Enter right away goes ahead.
std::unique_ptr<Dialog> makeDownloadDialog(finalcut::FWidget* parent);
std::unique_ptr<Dialog> makeReadDialog(finalcut::FWidget* parent);

}  // namespace quintava
