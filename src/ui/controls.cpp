/*
 * Settles, key by key, whether a control, its group or the dialog acts. Boxes and radio buttons
 * first pass a key to one shared handler, which leaves Enter unaccepted, sends Tab past the group
 * and keeps arrows inside it; what it declines goes to the framework's class. Tabbing to a group
 * and pressing its label's hot key find their target through the same lookup, so both enter it at
 * the same button. The line edit keeps a flag, set on gaining focus, that lets the first character
 * replace the text.
 */
#include "ui/controls.h"

#include <vector>

namespace quintava {

using namespace finalcut;

// The masks compare only the high bits: the first range runs from 0x01500000 to 0x015FFFFF, the
// second from 0x02000000 to 0x02FFFFFF.
bool isCommandKey(FKey key) {
  const auto k = static_cast<std::uint32_t>(key);
  if (isEnterKey(key) || isEscapeKey(key)) return true;
  if (key >= FKey::F1 && key <= FKey::F12) return true;
  // Alt (Meta) combinations live in their own ranges.
  return (k & 0xFFF00000u) == 0x01500000u || (k & 0xFF000000u) == 0x02000000u;
}

bool isTextKey(FKey key) {
  const auto k = static_cast<std::uint32_t>(key);
  return k >= 0x20 && k != 0x7F && k < 0x110000u;
}

namespace {

bool takesFocus(const FWidget* w) {
  return w && w->isShown() && w->isEnabled() && w->acceptFocus();
}

// Arrow keys move inside the group and wrap around; they never leave it, so Space after them still
// acts on an item of the group and never on a button beside it.
void focusInsideGroup(FWidget* self, bool forward) {
  auto* group = dynamic_cast<FButtonGroup*>(self->getParentWidget());
  if (!group) return;
  std::vector<FWidget*> items;
  int at = -1;
  for (std::size_t k = 1; k <= group->getCount(); ++k) {
    auto* b = group->getButton(static_cast<int>(k));
    // The control itself is listed even if it fails the focus test, since the step is counted from
    // its position.
    if (b == self) at = static_cast<int>(items.size());
    if (b == self || takesFocus(b)) items.push_back(b);
  }
  const int n = static_cast<int>(items.size());
  if (at < 0 || n < 2) return;
  // Adding n before the second remainder keeps the index from going negative: with three items, a
  // step back from 0 gives (-1 % 3 + 3) % 3 = 2, the last one.
  setWidgetFocus(items[static_cast<std::size_t>(((forward ? at + 1 : at - 1) % n + n) % n)]);
}

bool handleClusterKey(FWidget* self, FKeyEvent* ev) {
  const FKey key = ev->key();
  if (isEnterKey(key)) return true;  // not accepted: bubbles to the dialog
  if (key == FKey::Tab || key == FKey::Back_tab) {
    focusPastGroup(self->getParentWidget(), key == FKey::Tab);
    ev->accept();
    return true;
  }
  if (key == FKey::Up || key == FKey::Left || key == FKey::Down || key == FKey::Right) {
    focusInsideGroup(self, key == FKey::Down || key == FKey::Right);
    // In a radio group the arrows choose, as the classic dialogs did; boxes are only visited.
    if (auto* radio = dynamic_cast<FRadioButton*>(FWidget::getFocusWidget()); radio && radio != self) {
      radio->setChecked();
      if (auto* group = dynamic_cast<FButtonGroup*>(radio->getParentWidget())) group->redraw();
    }
    ev->accept();
    return true;
  }
  return false;
}

// The control that a stop in the dialog's Tab order focuses: a group hands focus to its checked button.
FWidget* entryOf(FWidget* w) {
  if (auto* group = dynamic_cast<FButtonGroup*>(w)) {
    // The fallback when nothing is checked, or when the checked button is hidden or disabled.
    FWidget* first = nullptr;
    for (std::size_t i = 1; i <= group->getCount(); ++i) {
      auto* b = group->getButton(static_cast<int>(i));
      if (!takesFocus(b)) continue;
      if (!first) first = b;
      if (b->isChecked()) return b;
    }
    return first;
  }
  return takesFocus(w) ? w : nullptr;
}

}  // namespace

void focusPastGroup(FWidget* group, bool forward) {
  if (!group) return;
  FWidget* dialog = group->getParentWidget();
  if (!dialog) return;
  std::vector<FWidget*> stops;
  for (auto* child : dialog->getChildren()) {
    auto* w = dynamic_cast<FWidget*>(child);
    // The group stays in the list even when none of its buttons can take the focus, as the search
    // below starts from its position.
    if (w && (w == group || entryOf(w))) stops.push_back(w);
  }
  const int n = static_cast<int>(stops.size());
  int at = 0;
  while (at < n && stops[at] != group) ++at;
  for (int step = 1; step < n; ++step) {
    const int i = ((forward ? at + step : at - step) % n + n) % n;
    if (FWidget* target = entryOf(stops[i])) {
      setWidgetFocus(target);
      return;
    }
  }
}

GroupLabel::GroupLabel(const FString& label, FWidget* parent, FButtonGroup* group) : FLabel(label, parent), group_(group) {
  setAccelWidget(group);
}

void GroupLabel::onAccel(FAccelEvent* ev) {
  if (FWidget* entry = entryOf(group_)) {
    setWidgetFocus(entry);
    if (auto* dialog = getParentWidget()) dialog->redraw();
  }
  ev->accept();
}

CheckBox::CheckBox(const FString& label, FWidget* group) : FCheckBox(label, group) {}

void CheckBox::onKeyPress(FKeyEvent* ev) {
  if (!handleClusterKey(this, ev)) FCheckBox::onKeyPress(ev);
}

RadioButton::RadioButton(const FString& label, FWidget* group) : FRadioButton(label, group) {}

void RadioButton::onKeyPress(FKeyEvent* ev) {
  if (!handleClusterKey(this, ev)) FRadioButton::onKeyPress(ev);
}

CommandButton::CommandButton(const FString& label, FWidget* parent) : FButton(FString{label}, parent) {}

void CommandButton::onKeyPress(FKeyEvent* ev) {
  const FKey key = ev->key();
  if (!isEnabled() || !(isEnterKey(key) || key == FKey::Space)) {
    FButton::onKeyPress(ev);
    return;
  }
  ev->accept();
  emitCallback("clicked");
}

void CommandButton::onAccel(FAccelEvent* ev) {
  if (!isEnabled()) return;
  ev->accept();
  emitCallback("clicked");
}

// The group numbers its buttons from 1, callers count from 0: button 3 gives index 2.
int checkedIndex(const FButtonGroup* group, int fallback) {
  for (std::size_t k = 1; k <= group->getCount(); ++k)
    if (group->isChecked(static_cast<int>(k))) return static_cast<int>(k) - 1;
  return fallback;
}

void setCheckedIndex(FButtonGroup* group, int index) {
  for (std::size_t k = 1; k <= group->getCount(); ++k)
    group->getButton(static_cast<int>(k))->setChecked(static_cast<int>(k) - 1 == index);
}

LineEdit::LineEdit(FWidget* parent, std::size_t maxLength) : FLineEdit(parent) {
  setMaxLength(maxLength);
  unsetShadow();
}

void LineEdit::onKeyPress(FKeyEvent* ev) {
  // Returning before the flag is touched leaves a pending replacement in force after an Alt key,
  // while an arrow key ends it and keeps the text.
  if (isCommandKey(ev->key())) return;  // not accepted: the dialog and the application see it
  if (armed_ && isTextKey(ev->key())) clear();
  armed_ = false;
  FLineEdit::onKeyPress(ev);
}

bool LineEdit::setFocus(bool enable) {
  // Set only on the change from unfocused to focused: a repeated call on a focused line must not
  // make the next character wipe what was just typed.
  if (enable && !hasFocus()) armed_ = replaceOnFirstKey_;
  return FLineEdit::setFocus(enable);
}

void LineEdit::onMouseDown(FMouseEvent* ev) {
  // The base class goes first because a click can bring the focus, which sets the flag; clearing
  // it afterwards keeps the text.
  FLineEdit::onMouseDown(ev);
  armed_ = false;
}

}  // namespace quintava
