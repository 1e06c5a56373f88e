#pragma once
// The step editor's "Program" dialog, which shows one step.
#include "editor/step_editor.h"
#include "model/output_names.h"
#include "ui/run_dialog.h"

namespace quintava {

// Where the focus starts: on the boxes, or on the delay (after "Delay value 1-99 !", to type it anew).
enum class ProgramFocus { Outputs, Delay };

// 50x16, titled "Program": "Step <step+1>", the eight output boxes, the delay line, and the
// buttons O~K~-Next (cmOK, default), ~G~oto (cmYes) and ~E~nd (cmNo).
// A named output's box reads "1 pump" (the name cut to fit) in place of " out 1".
BoundDialog makeProgramDialog(finalcut::FWidget* parent, int step, StepDialogData& data,
                              ProgramFocus focus = ProgramFocus::Outputs, const OutputNames& names = {});

}  // namespace quintava
