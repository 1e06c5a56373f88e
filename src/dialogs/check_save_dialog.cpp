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
  auto* yes = new FButton("&Yes", dialog.get());
  placeButton(yes, Bounds{2, 6, 17, 8});
  dialog->addCommandButton(yes, cmYes);
  auto* no = new FButton("&No", dialog.get());
  placeButton(no, Bounds{23, 6, 37, 8});
  dialog->addCommandButton(no, cmNo);
  return dialog;
}

}  // namespace quintava
