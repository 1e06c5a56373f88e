#include "dialogs/transfer_dialogs.h"

#include "ui/commands.h"
#include "ui/layout.h"

namespace quintava {

using namespace finalcut;

namespace {

// The two dialogs differ only in their title and their first button.
std::unique_ptr<TVDialog> makeConfirmation(FWidget* parent, const char* title, const char* goText) {
  auto dialog = std::make_unique<TVDialog>(title, parent, 40, 5);
  auto* go = new FButton(goText, dialog.get());  // owned by the dialog
  placeButton(go, TVRect{2, 2, 16, 4});
  dialog->addCommandButton(go, cmOK);
  auto* cancel = new FButton("&Cancel", dialog.get());
  placeButton(cancel, TVRect{23, 2, 37, 4});
  dialog->addCommandButton(cancel, cmCancel);
  return dialog;
}

}  // namespace

std::unique_ptr<TVDialog> makeDownloadDialog(FWidget* parent) {
  return makeConfirmation(parent, "Download data to device", "&Download");
}

std::unique_ptr<TVDialog> makeReadDialog(FWidget* parent) {
  return makeConfirmation(parent, "Read data from device", "&Read");
}

}  // namespace quintava
