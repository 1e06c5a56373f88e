#include "ui/dialog.h"

#include "ui/close_codes.h"
#include "ui/controls.h"
#include "ui/key_router.h"
#include "ui/layout.h"

namespace quintava {

using finalcut::FPoint;
using finalcut::FSize;

Dialog::Dialog(const finalcut::FString& title, finalcut::FWidget* parent, int width, int height)
    : FDialog(finalcut::FString{title}, parent) {
  unsetTitlebarButtonVisibility();  // no close box, no window menu, no double-click close
  setResizeable(false);
  setMinimizable(false);
  // Sized and placed as a window not yet shown: the dialog's own setSize and setPos redraw and send
  // the screen as it stands, which between two dialogs (the step editor's next step) is the desktop
  // under the closed one, in a paint of its own; held back, it goes out with this dialog's first
  // paint, where only the cells that differ from the closed one are sent.
  FWindow::setSize(FSize(static_cast<std::size_t>(width), static_cast<std::size_t>(height)), false);
  FWindow::setPos(centred(), false);
}

FPoint Dialog::centred() {
  const auto* root = getRootWidget();
  if (!root) return getPos();
  const int W = static_cast<int>(root->getClientWidth());
  const int H = static_cast<int>(root->getClientHeight());
  const int w = static_cast<int>(getWidth());
  const int h = static_cast<int>(getHeight());
  return FPoint{1 + (W - w) / 2, 1 + (H - h) / 2};
}

void Dialog::centre() { FDialog::setPos(centred(), false); }

// The framework writes a new dialog to the terminal only after its loop has waited for input once
// (up to 100 ms); a dialog that opens on a key should be on the screen at once. A modal dialog's
// show() returns only once it has closed: the screen without it goes out with whatever comes next
// (the next step's dialog sends only the cells that differ from this one).
void Dialog::show() {
  FDialog::show();
  if (isModal()) return;
  updateTerminal();
  flush();
}

void Dialog::adjustSize() {
  FDialog::adjustSize();
  if (fitToScreen_) fitToScreen_();
  centre();
}

void Dialog::addCommandButton(finalcut::FButton* button, int command, bool isDefault) {
  button->addCallback("clicked", [this, command] { closeWith(command); });
  if (isDefault) defaultButton_ = button;
}

finalcut::FButton* Dialog::addButton(const char* text, const Bounds& place, int command, bool isDefault) {
  auto* button = new CommandButton(text, this);  // owned by the dialog
  placeButton(button, place);
  addCommandButton(button, command, isDefault);
  return button;
}

void Dialog::closeWith(int command) {
  if (closing_) return;
  closing_ = true;
  KeyRouter::instance().beginClosing([this, command] { done(static_cast<ResultCode>(command)); });
}

void Dialog::onKeyPress(finalcut::FKeyEvent* ev) {
  const auto key = ev->key();
  if (defaultButton_ && finalcut::isEnterKey(key)) {
    ev->accept();
    defaultButton_->emitCallback("clicked");
    return;
  }
  if (finalcut::isEscapeKey(key)) {
    ev->accept();
    closeWith(cmCancel);
    return;
  }
  FDialog::onKeyPress(ev);
}

int Dialog::execute() {
  centre();
  KeyRouter::instance().keepTypedAhead();  // setModal() empties the framework's key buffer
  setModal();
  focusFirstChild();
  // A radio group starts with its cursor on the chosen item, scrolled into view if need be.
  auto* focus = getFocusWidget();
  auto* group = dynamic_cast<finalcut::FRadioButton*>(focus)
                    ? dynamic_cast<finalcut::FButtonGroup*>(focus->getParentWidget())
                    : nullptr;
  for (std::size_t k = 1; group && k <= group->getCount(); ++k)
    if (group->isChecked(static_cast<int>(k))) finalcut::setWidgetFocus(group->getButton(static_cast<int>(k)));
  if (initialFocus_) finalcut::setWidgetFocus(initialFocus_);
  const auto result = static_cast<int>(exec());
  KeyRouter::instance().endClosing();
  return result == static_cast<int>(ResultCode::Reject) ? cmCancel : result;
}

}  // namespace quintava
