#pragma once
// The "Program overview" window: the program's timeline over the width of the screen.
#include <functional>
#include <memory>

#include "model/device_settings.h"
#include "model/output_names.h"
#include "model/step_program.h"
#include "model/undo_history.h"
#include "ui/dialog.h"
#include "ui/timeline_view.h"

namespace quintava {

struct OverviewDialog {
  std::unique_ptr<Dialog> dialog;  // closes with cmOK when Enter asks for the editor, else cmCancel
  TimelineView* view = nullptr;    // owned by the dialog: the selected step
};

// The overview edits `program`, each change noted in `history`; its rows are labelled with `names`,
// and N on an output's row calls `onName` with it.
OverviewDialog makeOverviewDialog(finalcut::FWidget* parent, StepProgram& program, const DeviceSettings& settings,
                                  UndoHistory& history, int selected, const OutputNames& names,
                                  std::function<void(int output)> onName);

}  // namespace quintava
