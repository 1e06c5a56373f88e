#pragma once
// The "GOTO" dialog of the step editor: one three-character line for the step number.
#include "editor/step_editor.h"
#include "ui/run_dialog.h"

namespace quintava {

// 30x10: "Goto step:" and its line, O~K~ (default). No Cancel button; Esc closes with cmCancel.
BoundDialog makeGotoDialog(finalcut::FWidget* parent, GotoDialogData& data);

}  // namespace quintava
