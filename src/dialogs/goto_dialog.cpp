/*
 * Builds a one-field dialog whose text travels through GotoDialogData: load copies stepText into
 * the line, store copies the line back unchecked.
 */
#include "dialogs/goto_dialog.h"

#include "ui/close_codes.h"
#include "ui/layout.h"
#include "ui/controls.h"

namespace quintava {

using namespace finalcut;

BoundDialog makeGotoDialog(FWidget* parent, GotoDialogData& data) {
  auto dialog = std::make_unique<Dialog>("GOTO", parent, 30, 10);
  Dialog* d = dialog.get();
  auto* step = new LineEdit(d, kGotoTextWidth);
  placeInput(step, Bounds{17, 2, 23, 3});
  auto* label = new FLabel("Goto step:", d);  // after its control, see makeProgramDialog
  placeText(label, Bounds{5, 2, 15, 3});
  label->setAccelWidget(step);
  d->addButton("O&K", Bounds{8, 6, 22, 8}, cmOK, true);

  BoundDialog bound{std::move(dialog), {}, {}};
  // Both closures refer to data and the control, so they must run while data and the dialog exist.
  bound.load = [step, &data] { step->setText(FString{data.stepText}); };
  bound.store = [step, &data] { data.stepText = step->getText().toString(); };
  return bound;
}

}  // namespace quintava
