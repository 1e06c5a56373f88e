/*
 * Builds a confirmation with two command buttons, cmOK and cmCancel, and hands the dialog to the
 * caller without running it; the caller owns it and acts on the closing command.
 */
#include "dialogs/read_dialog.h"

#include "ui/commands.h"
#include "ui/layout.h"

namespace quintava {

using namespace finalcut;

std::unique_ptr<TVDialog> makeReadDialog(FWidget* parent) {
  auto dialog = std::make_unique<TVDialog>("Read data from device", parent, 40, 5);
  auto* go = new FButton("&Read", dialog.get());  // owned by the dialog
  placeButton(go, TVRect{2, 2, 16, 4});
  dialog->addCommandButton(go, cmOK);
  auto* cancel = new FButton("&Cancel", dialog.get());
  placeButton(cancel, TVRect{23, 2, 37, 4});
  dialog->addCommandButton(cancel, cmCancel);
  return dialog;
}

}  // namespace quintava
