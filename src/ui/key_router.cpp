#include "ui/key_router.h"

#include "model/deadline.h"
#include "ui/controls.h"
#include "ui/key_decoding.h"

#include <termios.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quintava {

using namespace finalcut;

namespace {

// Whether Alt with this character opens a menu of the bar.
bool isMenuBarHotkey(FKey character) {
  const FMenuBar* bar = FWidget::getMenuBar();
  if (!bar) return false;
  const auto lower = [](FKey k) {
    const auto c = static_cast<std::uint32_t>(k);
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  };
  for (const FMenuItem* item : bar->getItemList())
    if (item && item->hasHotkey() && lower(item->getHotkey()) == lower(character)) return true;
  return false;
}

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
    if (capturing_ || closing_ || !held_.empty()) return;
    FKeyEvent up(Event::KeyUp, FKeyboard::getInstance().getKey());
    if (FWidget* w = keyboardWidget()) FApplication::sendEvent(w, &up);
  }});
}

void KeyRouter::route(FKey key) {
  // Keys keep their order: while earlier ones are held, later ones wait behind them.
  if (capturing_ || closing_ || !held_.empty()) {
    held_.push_back(key);
    return;
  }
  deliver(key);
}

void KeyRouter::deliver(FKey key) {
  // An Esc just before may have closed a menu that still holds the focus.
  releaseHiddenMenuFocus();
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
  // An open menu takes every key, so there only the bar's own hot keys mean something with Alt.
  const auto character = characterOfAltKey(key);
  if (!(character && FWidget::getOpenMenu() && !isMenuBarHotkey(*character)) && offer(key)) return;
  // Alt and a character come from the terminal as Esc and that character: where the Alt key means
  // nothing, they are those two keys, as when typed one after the other.
  if (character) {
    deliver(FKey::Escape);
    if (closing_) held_.push_front(*character);  // for what has the focus once the Esc has closed
    else deliver(*character);
  }
}

// What the framework does with a key, with the receiver looked up now: the focused widget first,
// then the accelerators of the active window, then those of the root. True when one took it.
bool KeyRouter::offer(FKey key) {
  FWidget* widget = keyboardWidget();
  if (!widget) return true;
  if (armedLine_ != nullptr) {
    FLineEdit* line = std::exchange(armedLine_, nullptr);
    if (widget == line && isTextKey(key)) line->clear();
  }
  // Ctrl-U empties a line, as in a shell.
  if (key == FKey::Ctrl_u)
    if (auto* line = dynamic_cast<FLineEdit*>(widget)) {
      line->clear();
      line->redraw();
      return true;
    }
  FKeyEvent down(Event::KeyDown, key);
  FApplication::sendEvent(widget, &down);
  FKeyEvent press(Event::KeyPress, key);
  FApplication::sendEvent(widget, &press);
  if (down.isAccepted() || press.isAccepted() || FWidget::getOpenMenu()) return true;
  if (sendAccelerator(FWidget::getActiveWindow(), key, FWidget::getFocusWidget())) return true;
  return sendAccelerator(widget->getRootWidget(), key, FWidget::getFocusWidget());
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
  while (!closing_ && !held_.empty()) {
    const FKey key = held_.front();
    held_.pop_front();
    deliver(key);
  }
}

void KeyRouter::takeBufferedKeys() {
  auto& kb = FKeyboard::getInstance();
  std::optional<std::vector<FKey>> keys;
  for (;;) {
    const std::string before = kb.getKeyBuffer();
    if (before.empty()) return;
    if ((keys = decodeKeys(before))) break;
    // Cut off: the rest of a sequence, or a key after a last Esc, may still come. What comes joins
    // the buffer (its head is stuck, or it completes a sequence the framework then parses).
    const int left =
        millisecondsUntil(kb.getKeyPressedTime() + std::chrono::microseconds(FKeyboard::getKeypressTimeout()));
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (::poll(&in, 1, std::max(left, 0)) > 0) kb.fetchKeyCode();
    if (kb.getKeyBuffer() == before) {
      keys = decodeKeys(before, true);  // nothing more: a last Esc is Esc, what is cut off goes
      break;
    }
  }
  kb.clearKeyBuffer();
  if (keys) hold(*keys);
}

void KeyRouter::hold(const std::vector<FKey>& keys) {
  auto& kb = FKeyboard::getInstance();
  capturing_ = true;
  while (kb.hasDataInQueue() && !FApplication::isQuit()) kb.processQueuedInput();
  capturing_ = false;
  held_.insert(held_.end(), keys.begin(), keys.end());
}

void KeyRouter::keepTypedAhead() { takeBufferedKeys(); }

void KeyRouter::dropTypedAhead() {
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  auto& kb = FKeyboard::getInstance();
  kb.clearKeyBuffer();
  kb.hasUnprocessedInput() = false;
  held_.clear();
}

}  // namespace quintava
