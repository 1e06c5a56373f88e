#pragma once
// The "Chosen steps" dialog: one change for every step of the chosen run, with the number it takes,
// and a line that tells the running time the change would give before O~K~ makes it.
#include <cstdint>
#include <optional>
#include <string>

#include "model/run_operations.h"
#include "model/step_program.h"
#include "ui/run_dialog.h"

namespace quintava {

struct ChosenStepsDialogData {
  std::int16_t choice = 0;  // an index of kChosenStepsChoices
  std::string number = "10";
};

// 58x19: which steps, "~C~hange:" and its choices, "~N~umber:" and its line, what the change would
// give, O~K~ (default) and ~C~ancel. The program must outlive the dialog.
BoundDialog makeChosenStepsDialog(finalcut::FWidget* parent, ChosenStepsDialogData& data, const StepProgram& program,
                                  int first, int last, bool fast);

// The dialog run on first..last: the change O~K~ asks for, nothing after Cancel or Esc. The choice and
// number are kept for the next time, in the overview and from the Edit menu alike.
std::optional<RunChange> askChosenStepsChange(finalcut::FWidget* parent, const StepProgram& program, int first,
                                              int last, bool fast);

}  // namespace quintava
