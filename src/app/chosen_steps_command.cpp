#include <algorithm>

#include "app/controller_app.h"
#include "dialogs/chosen_steps_dialog.h"
#include "model/run_operations.h"
#include "ui/help_context.h"
#include "ui/message_box.h"

namespace quintava {

// Edit -> Chosen steps on the main screen, where no run is chosen: the step the editor opens on.
void TControllerApp::changeChosenSteps() {
  StepProgram& program = state_.program;
  const int step = std::clamp<int>(program.currentStep, 0, std::clamp<int>(program.programLength, 1, kMaxSteps) - 1);
  const HelpContext where(kOverviewHelpContext);
  const auto change = askChosenStepsChange(this, program, step, step, state_.settings.speed == 1);
  if (!change) return;
  const RunResult result = changeRun(program, step, step, *change);
  if (result != RunResult::Done) showError(this, runResultText(result));
}

}  // namespace quintava
