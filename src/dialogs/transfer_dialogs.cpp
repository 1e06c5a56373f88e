#include "dialogs/transfer_dialogs.h"

#include "ui/close_codes.h"
#include "ui/layout.h"

namespace quintava {

using namespace finalcut;

namespace {

// The two dialogs differ only in their title and their first button.
std::unique_ptr<Dialog> makeConfirmation(FWidget* parent, const char* title, const char* goText) {
  auto dialog = std::make_unique<Dialog>(title, parent, 40, 5);
  auto* go = new FButton(goText, dialog.get());  // owned by the dialog
  placeButton(go, Bounds{2, 2, 16, 4});
  dialog->addCommandButton(go, cmOK);
  auto* cancel = new FButton("&Cancel", dialog.get());
  placeButton(cancel, Bounds{23, 2, 37, 4});
  dialog->addCommandButton(cancel, cmCancel);
  return dialog;
}

}  // namespace

std::unique_ptr<Dialog> makeDownloadDialog(FWidget* parent) {
  return makeConfirmation(parent, "Download data to device", "&Download");
}

std::unique_ptr<Dialog> makeReadDialog(FWidget* parent) {
  return makeConfirmation(parent, "Read data from device", "&Read");
}

}  // namespace quintava
