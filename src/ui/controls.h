#pragma once
// Controls as the program's dialogs need them: Enter left to the default button, a group of boxes
// or radio buttons one stop in the Tab order, arrows kept inside a group.
#include <final/final.h>

namespace quintava {

// Enter is left to the dialog's default button (only Space toggles), and Tab leaves the whole group,
// so a group of boxes is one stop in the Tab order.
class CheckBox : public finalcut::FCheckBox {
 public:
  CheckBox(const finalcut::FString& text, finalcut::FWidget* group);
 protected:
  void onKeyPress(finalcut::FKeyEvent* ev) override;
};

class RadioButton : public finalcut::FRadioButton {
 public:
  RadioButton(const finalcut::FString& text, finalcut::FWidget* group);
 protected:
  void onKeyPress(finalcut::FKeyEvent* ev) override;
};


// A button that acts at once on its hot key, Enter or Space: it is not drawn pressed and released
// and takes no focus, as the dialog it closes is gone at once (both would cost a paint of the button
// on the wire for nothing). A mouse press still shows it down while the button is held, so a user
// sees what a release there will do and can slide off to cancel.
class CommandButton : public finalcut::FButton {
 public:
  CommandButton(const finalcut::FString& label, finalcut::FWidget* parent);
 protected:
  void onKeyPress(finalcut::FKeyEvent* ev) override;
  void onAccel(finalcut::FAccelEvent* ev) override;
};

// The label of a group of boxes or radio buttons: its hot key moves the focus into the group, to
// its checked button or else its first (the framework would try to focus the group itself).
class GroupLabel : public finalcut::FLabel {
 public:
  GroupLabel(const finalcut::FString& text, finalcut::FWidget* parent, finalcut::FButtonGroup* group);
  void onAccel(finalcut::FAccelEvent* ev) override;

 private:
  finalcut::FButtonGroup* group_;
};

// Index of the checked radio button, or `fallback` when none is (a stored value outside the items).
int checkedIndex(const finalcut::FButtonGroup* group, int fallback);
void setCheckedIndex(finalcut::FButtonGroup* group, int index);

// A line edit with a maximum length that still lets Enter, Esc, F-keys and Alt-keys reach the dialog
// and the application, also when the line is full.
class LineEdit : public finalcut::FLineEdit {
 public:
  LineEdit(finalcut::FWidget* parent, std::size_t maxLength);
  // The line counts as all selected when it takes the focus: the first character typed replaces
  // the text (a full line would refuse it otherwise). Any other key or a click keeps the text.
  void setReplaceOnFirstKey(bool on) { replaceOnFirstKey_ = on; }
  bool setFocus(bool enable = true) override;  // every way in (Tab, hot key, click) comes here
 protected:
  void onKeyPress(finalcut::FKeyEvent* ev) override;
  void onMouseDown(finalcut::FMouseEvent* ev) override;
 private:
  bool replaceOnFirstKey_ = false;
  bool armed_ = false;
};

// True for keys that belong to the dialog or the application rather than to a control.
bool isCommandKey(finalcut::FKey key);
// True for a key that types a character into a line (not a control character, DEL or a special key).
bool isTextKey(finalcut::FKey key);

// Moves the focus from a control inside `group` to the next (forward) or previous control of the
// dialog, treating each group as a single stop.
void focusPastGroup(finalcut::FWidget* group, bool forward);

}  // namespace quintava
