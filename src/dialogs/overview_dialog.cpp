#include "dialogs/overview_dialog.h"

#include <algorithm>

#include "dialogs/chosen_steps_dialog.h"
#include "ui/close_codes.h"

namespace quintava {

using namespace finalcut;

OverviewDialog makeOverviewDialog(FWidget* parent, StepProgram& program, const DeviceSettings& settings,
                                  UndoHistory& history, int selected, const OutputNames& names,
                                  std::function<void(int output)> onName) {
  // As wide as the screen: the wider, the finer the time axis. Frame and title take three rows.
  const int width = static_cast<int>(parent->getDesktopWidth());
  const int height = TimelineView::kRows + 3;
  OverviewDialog overview;
  overview.dialog = std::make_unique<Dialog>("Program overview", parent, width, height);
  Dialog* d = overview.dialog.get();
  overview.view = new TimelineView(d, program, settings, history, selected);  // owned by the dialog
  overview.view->setGeometry(FPoint{1, 1}, FSize{static_cast<std::size_t>(width - 2),
                                                 static_cast<std::size_t>(TimelineView::kRows)});
  // A resized terminal: as wide as the new screen, the timeline laid out again for it.
  d->setOnScreenResize([d, view = overview.view] {
    const std::size_t screen = std::max<std::size_t>(d->getDesktopWidth(), 3);
    d->setSize(FSize{screen, d->getHeight()}, false);
    view->setGeometry(FPoint{1, 1}, FSize{screen - 2, static_cast<std::size_t>(TimelineView::kRows)}, false);
  });
  overview.view->setOnEdit([d] { d->closeWith(cmOK); });
  overview.view->setOnChosenSteps([d, &program, &settings](int first, int last) {
    return askChosenStepsChange(d, program, first, last, settings.speed == 1);
  });
  overview.view->setNames(&names);
  overview.view->setOnName(std::move(onName));
  return overview;
}

}  // namespace quintava
