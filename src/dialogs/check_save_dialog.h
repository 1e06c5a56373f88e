#pragma once
// The prompts that keep work from being lost: unsaved edits, and a file about to be replaced.
#include <memory>

#include "ui/dialog.h"

namespace quintava {

// "~Y~es" closes with cmYes, "~N~o" with cmNo, Esc with cmCancel. Focus starts on "~Y~es".
std::unique_ptr<Dialog> makeCheckSaveDialog(finalcut::FWidget* parent);

// "Confirm": "File exists. Replace it?" with "~Y~es" (cmYes) and "~N~o" (cmNo), No the default and
// focused, so Enter keeps the file; Esc is cmCancel.
std::unique_ptr<Dialog> makeReplaceDialog(finalcut::FWidget* parent);

}  // namespace quintava
