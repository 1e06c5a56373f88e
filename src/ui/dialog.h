#pragma once
// The one dialog frame of the program: centred on the desktop, neither movable nor closable through its
// frame, focus on the first control, a default button that answers Enter from anywhere, and buttons
// that close it with a command code.
#include <final/final.h>

#include <functional>

#include "ui/layout.h"

namespace quintava {

class Dialog : public finalcut::FDialog {
 public:
  // width and height are the dialog's whole size, frame included.
  Dialog(const finalcut::FString& title, finalcut::FWidget* parent, int width, int height);

  // A button that closes the dialog with `command`; the default one also answers Enter anywhere.
  void addCommandButton(finalcut::FButton* button, int command, bool isDefault = false);
  // The same, made and placed here (`place` as in ui/layout.h); owned by the dialog.
  finalcut::FButton* addButton(const char* text, const Bounds& place, int command, bool isDefault = false);

  // The control that has the focus when the dialog opens, instead of its first.
  void setInitialFocus(finalcut::FWidget* control) { initialFocus_ = control; }

  // Runs the dialog modally and returns the command that closed it (cmCancel for Esc).
  int execute();
  void closeWith(int command);

  // Called when the terminal is resized, before the dialog is centred again: a dialog sized for the
  // screen (the overview) takes its new size there.
  void setOnScreenResize(std::function<void()> fit) { fitToScreen_ = std::move(fit); }

  void move(const finalcut::FPoint&) override {}  // frames do not move
  void show() override;
  void adjustSize() override;

 protected:
  void onKeyPress(finalcut::FKeyEvent* ev) override;

 private:
  finalcut::FPoint centred();
  void centre();
  finalcut::FButton* defaultButton_ = nullptr;
  finalcut::FWidget* initialFocus_ = nullptr;
  bool closing_ = false;
  std::function<void()> fitToScreen_;
};

}  // namespace quintava
