#include "dialogs/check_save_dialog.h"

#include "ui/close_codes.h"
#include "ui/layout.h"

namespace quintava {

using namespace finalcut;

std::unique_ptr<Dialog> makeCheckSaveDialog(FWidget* parent) {
  auto dialog = std::make_unique<Dialog>("Check Save", parent, 40, 9);
  auto* text = new FLabel("Edited file not saved!\nSave?", dialog.get());
  placeText(text, Bounds{4, 2, 36, 4});
  text->setAlignment(Align::Center);
  dialog->addButton("&Yes", Bounds{2, 6, 17, 8}, cmYes);
  dialog->addButton("&No", Bounds{23, 6, 37, 8}, cmNo);
  return dialog;
}

std::unique_ptr<Dialog> makeReplaceDialog(FWidget* parent) {
  auto dialog = std::make_unique<Dialog>("Confirm", parent, 40, 9);
  auto* text = new FLabel("File exists. Replace it?", dialog.get());
  placeText(text, Bounds{4, 2, 36, 3});
  text->setAlignment(Align::Center);
  // No comes first among the children, so it has the focus; it is on the right as in Check Save.
  dialog->addButton("&No", Bounds{23, 6, 37, 8}, cmNo, true);
  dialog->addButton("&Yes", Bounds{2, 6, 17, 8}, cmYes);
  return dialog;
}

}  // namespace quintava
