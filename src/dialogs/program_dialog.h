#pragma once
// The step editor's "Program" dialog, which shows one step.
#include "editor/step_editor.h"
#include "ui/run_dialog.h"

namespace quintava {

// 50x16, titled "Program": "Step <step+1>", the eight output boxes, the delay line, and the
// buttons O~K~-Next (cmOK, default), ~G~oto (cmYes) and ~E~nd (cmNo). Focus starts on the boxes.
BoundDialog makeProgramDialog(finalcut::FWidget* parent, int step, StepDialogData& data);

}  // namespace quintava
