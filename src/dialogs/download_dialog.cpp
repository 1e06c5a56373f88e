/*
 * Builds a confirmation window whose two buttons differ only in their close code; it transfers
 * nothing itself, so the caller must run it and act on the code.
 */
#include "dialogs/download_dialog.h"

#include "ui/commands.h"
#include "ui/layout.h"

namespace quintava {

using namespace finalcut;

std::unique_ptr<TVDialog> makeDownloadDialog(FWidget* parent) {
  auto dialog = std::make_unique<TVDialog>("Download data to device", parent, 40, 5);
  auto* go = new FButton("&Download", dialog.get());  // owned by the dialog
  placeButton(go, TVRect{2, 2, 16, 4});
  dialog->addCommandButton(go, cmOK);
  auto* cancel = new FButton("&Cancel", dialog.get());
  placeButton(cancel, TVRect{23, 2, 37, 4});
  dialog->addCommandButton(cancel, cmCancel);
  return dialog;
}

}  // namespace quintava
