#include "dialogs/transfer_dialogs.h"

#include "ui/close_codes.h"
#include "ui/layout.h"

namespace quintava {

using namespace finalcut;

namespace {

// The two dialogs differ only in their title and their first button.
std::unique_ptr<Dialog> makeConfirmation(FWidget* parent, const char* title, const char* goText) {
  auto dialog = std::make_unique<Dialog>(title, parent, 40, 5);
  dialog->addButton(goText, Bounds{2, 2, 16, 4}, cmOK);
  dialog->addButton("&Cancel", Bounds{23, 2, 37, 4}, cmCancel);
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
