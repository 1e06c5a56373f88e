#pragma once
// The step editor's logic: the records its two dialogs edit and the loop that walks the steps with
// them. The dialogs are reached through functions, so the loop runs and is tested without a screen.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "model/step_program.h"

namespace quintava {

constexpr std::size_t kGotoTextWidth = 3;

// What the "Program" dialog edits: one step.
struct StepDialogData {
  std::uint16_t outputs = 0;  // bit k is " out k+1"; bits 8..15 have no box and pass through
  std::string delayText;      // at most kDelayTextWidth characters
};

// What the "GOTO" dialog edits.
struct GotoDialogData {
  std::string stepText;  // at most kGotoTextWidth characters
};

// How the user left the "Program" dialog: O~K~-Next, ~G~oto, ~E~nd, or Escape.
enum class StepChoice { Next, Goto, End, Cancel };

enum class EditorError { DelayOutOfRange, StepOutOfRange };

// What the screen says for an error: "Delay value 1-99 !", "Step value 1-50 !".
std::string editorErrorText(EditorError error);

struct StepEditorDialogs {
  std::function<StepChoice(int step, StepDialogData&)> runProgram;
  std::function<bool(GotoDialogData&)> runGoto;  // true for O~K~, false for Escape
  std::function<void(EditorError)> showError;
};

// Runs the editor from program.currentStep until Escape or ~E~nd. A step is stored only when its
// delay reads inside kController.delay; ~E~nd also makes it the last step of the program.
void editSteps(StepProgram& program, const StepEditorDialogs& dialogs);

}  // namespace quintava
