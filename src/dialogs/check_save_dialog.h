#pragma once
// The prompt shown on quit while the step program has unsaved edits.
#include <memory>

#include "ui/dialog.h"

namespace quintava {

// "~Y~es" closes with cmYes, "~N~o" with cmNo, Esc with cmCancel. Focus starts on "~Y~es".
std::unique_ptr<Dialog> makeCheckSaveDialog(finalcut::FWidget* parent);

}  // namespace quintava
