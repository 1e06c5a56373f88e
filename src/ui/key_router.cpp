#include "ui/key_router.h"

#include "model/deadline.h"
#include "ui/controls.h"
#include "ui/key_decoding.h"

#include <termios.h>
#include <unistd.h>

#include <poll.h>

#include <chrono>
#include <cstring>
#include <utility>

namespace quintava {

using namespace finalcut;

namespace {

// The first accelerator for `key` in `owner`'s list, as the framework looks them up.
bool sendAccelerator(const FWidget* owner, FKey key, FWidget* focus) {
  if (!owner) return false;
  for (const auto& item : owner->getAcceleratorList()) {
    if (item.key != key || !item.object) continue;
    FAccelEvent accel(Event::Accelerator, focus);
    FApplication::sendEvent(item.object, &accel);
    return accel.isAccepted();
  }
  return false;
}

FWidget* keyboardWidget() {
  FWidget* focus = FWidget::getFocusWidget();
  return focus ? focus : FWidget::getMainWidget();
}

}  // namespace

KeyRouter& KeyRouter::instance() {
  static KeyRouter self;
  return self;
}

void KeyRouter::install() {
  auto& kb = FKeyboard::getInstance();
  kb.setPressCommand(FKeyboardCommand{[this] { route(FKeyboard::getInstance().getKey()); }});
  kb.setEscPressedCommand(FKeyboardCommand{[this] { route(FKey::Escape); }});
  kb.setReleaseCommand(FKeyboardCommand{[this] {
    if (closing_ || !held_.empty()) return;
    FKeyEvent up(Event::KeyUp, FKeyboard::getInstance().getKey());
    if (FWidget* w = keyboardWidget()) FApplication::sendEvent(w, &up);
  }});
}

void KeyRouter::route(FKey key) {
  // Keys keep their order: while earlier ones are held, later ones wait behind them.
  if (closing_ || !held_.empty()) {
    held_.push_back(key);
    return;
  }
  deliver(key);
}

// What the framework does with a key, with the receiver looked up now: the focused widget first,
// then the accelerators of the active window, then those of the root.
void KeyRouter::deliver(FKey key) {
  if (key == FKey::Ctrl_z) {
    if (suspend_) suspend_();
    return;
  }
  if (key == FKey::Ctrl_l) {
    if (redraw_) redraw_();
    return;
  }
  // F1 in an open drop-down menu is the help on that menu; the menu would take the key for itself.
  if (auto* menu = dynamic_cast<FMenu*>(FWidget::getOpenMenu()); menu && key == FKey::F1 && menuHelp_) {
    menuHelp_(menu);
    return;
  }
  FWidget* widget = keyboardWidget();
  if (!widget) return;
  if (armedLine_ != nullptr) {
    FLineEdit* line = std::exchange(armedLine_, nullptr);
    if (widget == line && isTextKey(key)) line->clear();
  }
  // Ctrl-U empties a line, as in a shell.
  if (key == FKey::Ctrl_u)
    if (auto* line = dynamic_cast<FLineEdit*>(widget)) {
      line->clear();
      line->redraw();
      return;
    }
  FKeyEvent down(Event::KeyDown, key);
  FApplication::sendEvent(widget, &down);
  FKeyEvent press(Event::KeyPress, key);
  FApplication::sendEvent(widget, &press);
  if (down.isAccepted() || press.isAccepted() || FWidget::getOpenMenu()) return;
  if (sendAccelerator(FWidget::getActiveWindow(), key, FWidget::getFocusWidget())) return;
  sendAccelerator(widget->getRootWidget(), key, FWidget::getFocusWidget());
}

void KeyRouter::closeOpenMenu() {
  if (!FWidget::getOpenMenu()) return;
  deliver(FKey::Escape);
  releaseHiddenMenuFocus();
}

void KeyRouter::releaseHiddenMenuFocus() {
  auto* focus = FWidget::getFocusWidget();
  if (!focus || !focus->isInstanceOf("FMenuItem") || FWidget::getOpenMenu()) return;
  auto* window = FWindow::getWindowWidget(focus);
  if (!window || !window->isWindowHidden()) return;
  // A selected item ignores its own accelerator, and the item that had the focus stays selected.
  static_cast<FMenuItem*>(focus)->unsetSelected();
  focus->unsetFocus();
  FWidget::setFocusWidget(nullptr);
  FWindow::setActiveWindow(nullptr);
}

void KeyRouter::beginClosing(std::function<void()> finish) {
  finish_ = std::move(finish);
  closing_ = true;
}

bool KeyRouter::finishClosing() {
  if (!finish_) return false;
  auto finish = std::move(finish_);
  finish_ = nullptr;
  finish();
  return true;
}

void KeyRouter::endClosing() { closing_ = false; }

void KeyRouter::deliverHeld() {
  while (!closing_) {
    // Keys decoded from the framework's bytes come after those it has parsed and still queues.
    if (held_.empty() && !later_.empty() && !FKeyboard::getInstance().hasDataInQueue()) {
      held_.insert(held_.end(), later_.begin(), later_.end());
      later_.clear();
    }
    if (held_.empty()) break;
    const FKey key = held_.front();
    held_.pop_front();
    deliver(key);
  }
}

void KeyRouter::takeBufferedKeys() {
  auto& kb = FKeyboard::getInstance();
  if (auto keys = decodeKeys(kb.getKeyBuffer())) {
    kb.clearKeyBuffer();
    later_.insert(later_.end(), keys->begin(), keys->end());
  }
}

void KeyRouter::keepTypedAhead() {
  auto& kb = FKeyboard::getInstance();
  const char* buffer = kb.getKeyBuffer();
  if (buffer[0] == '\0') return;
  if (buffer[0] != '\033' || buffer[1] != '\0') {
    takeBufferedKeys();  // read with the key that opens the dialog: held for it
    return;
  }
  const int left =
      millisecondsUntil(kb.getKeyPressedTime() + std::chrono::microseconds(FKeyboard::getKeypressTimeout()));
  pollfd in{STDIN_FILENO, POLLIN, 0};
  if (left > 0 && ::poll(&in, 1, left) > 0) return;  // more is coming: a sequence
  // A lone Esc, held for the dialog about to open behind the keys the framework has already parsed
  // and queues (Space and Enter before the Esc of "Space Enter Esc").
  kb.clearKeyBuffer();
  later_.push_back(FKey::Escape);
}

void KeyRouter::dropTypedAhead() {
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  auto& kb = FKeyboard::getInstance();
  kb.clearKeyBuffer();
  kb.hasUnprocessedInput() = false;
  held_.clear();
  later_.clear();
}

}  // namespace quintava
