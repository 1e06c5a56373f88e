#pragma once
// The step editor: the "Program" dialog that shows one step, and the loop that walks the steps
// with it. The loop reaches its dialogs through StepEditorDialogs, so it runs without a screen.
#include <cstdint>
#include <functional>
#include <string>

#include "dialogs/goto_dialog.h"
#include "model/step_program.h"
#include "ui/run_dialog.h"

namespace quintava {

struct StepDialogData {
  std::uint16_t outputs = 0;  // bit k is " out k+1"; bits 8..15 have no box and pass through
  std::string delayText;      // at most kDelayTextWidth characters
};

// 50x16, titled "Program": "Step <step+1>", the eight output boxes, the delay line, and the
// buttons O~K~-Next (cmOK, default), ~G~oto (cmYes) and ~E~nd (cmNo). Focus starts on the boxes.
BoundDialog makeProgramDialog(finalcut::FWidget* parent, int step, StepDialogData& data);

struct StepEditorDialogs {
  std::function<int(int step, StepDialogData&)> runProgram;  // closing command
  std::function<int(GotoDialogData&)> runGoto;               // closing command
  std::function<void(const std::string&)> showError;
};

// Runs the editor from program.currentStep until Escape or ~E~nd. A step is stored only when its
// delay reads as 1..99; ~E~nd also makes it the last step of the program.
void editSteps(StepProgram& program, const StepEditorDialogs& dialogs);

}  // namespace quintava
