#pragma once
// The "GOTO" dialog of the step editor: one three-character line for the step number.
#include <string>

#include "ui/run_dialog.h"

namespace quintava {

constexpr std::size_t kGotoTextWidth = 3;

struct GotoDialogData {
  std::string stepText;  // at most kGotoTextWidth characters
};

// 30x10: "Goto step:" and its line, O~K~ (default). No Cancel button; Esc closes with cmCancel.
BoundDialog makeGotoDialog(finalcut::FWidget* parent, GotoDialogData& data);

}  // namespace quintava
