/*
 * Builds the dialog for naming one output. The text passes through OutputNameData, which load
 * copies into the line and store fills from it; nothing here touches the output names themselves,
 * so the caller has to apply the result.
 */
#include "dialogs/output_name_dialog.h"

#include "model/output_names.h"
#include "ui/close_codes.h"
#include "ui/controls.h"
#include "ui/layout.h"

namespace quintava {

using namespace finalcut;

BoundDialog makeOutputNameDialog(FWidget* parent, int output, OutputNameData& data) {
  auto dialog = std::make_unique<Dialog>("Output name", parent, 40, 10);
  Dialog* d = dialog.get();
  auto* name = new LineEdit(d, kOutputNameLength);
  placeInput(name, Bounds{19, 2, 34, 3});
  name->setReplaceOnFirstKey(true);
  // output counts from 0 but is shown from 1: output 0 reads "Name of out 1:".
  auto* label = new FLabel(FString{"&Name of out " + std::to_string(output + 1) + ":"}, d);  // after its control
  placeText(label, Bounds{3, 2, 18, 3});
  label->setAccelWidget(name);
  auto* hint = new FLabel("Up to 12 characters; empty: none", d);
  placeText(hint, Bounds{3, 4, 37, 5});
  d->addButton("O&K", Bounds{5, 6, 17, 8}, cmOK, true);
  d->addButton("&Cancel", Bounds{21, 6, 33, 8}, cmCancel);

  BoundDialog bound{std::move(dialog), {}, {}};
  bound.load = [name, &data] { name->setText(FString{data.text}); };
  bound.store = [name, &data] { data.text = name->getText().toString(); };
  return bound;
}

}  // namespace quintava
