#include "ui/dialog.h"

#include "ui/close_codes.h"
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
  FDialog::setSize(FSize(static_cast<std::size_t>(width), static_cast<std::size_t>(height)), false);
  centre();
}

void Dialog::centre() {
  const auto* root = getRootWidget();
  if (!root) return;
  const int W = static_cast<int>(root->getClientWidth());
  const int H = static_cast<int>(root->getClientHeight());
  const int w = static_cast<int>(getWidth());
  const int h = static_cast<int>(getHeight());
  FDialog::setPos(FPoint{1 + (W - w) / 2, 1 + (H - h) / 2}, false);
}

// The framework writes a new dialog to the terminal only after its loop has waited for input once
// (up to 100 ms); a dialog that opens on a key should be on the screen at once.
void Dialog::show() {
  FDialog::show();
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
  auto* button = new finalcut::FButton(text, this);  // owned by the dialog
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
