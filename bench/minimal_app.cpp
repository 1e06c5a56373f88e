// The reference for the screen figures: the least a FINAL CUT program with this shell's shape does.
// A full-screen main widget with a menu bar and a status line; F4 opens a small modal dialog that
// Esc closes.
#include <final/final.h>

#ifdef WITH_PROGRAM_APPLICATION
#include "ui/application.h"
#endif

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <memory>

using namespace finalcut;

// done() is protected: a dialog that a button can close with Accept.
class ClosableDialog final : public FDialog {
 public:
  using FDialog::FDialog;
  void accept() { done(ResultCode::Accept); }
};

class MinimalMain final : public FWidget {
 public:
  explicit MinimalMain(FWidget* parent) : FWidget(parent), bar_(this), status_(this) {
    ignorePadding();
    setGeometry(FPoint{1, 1}, FSize{getDesktopWidth(), getDesktopHeight()}, false);
    for (const char* name : {"&Help ", "&File ", "&Edit ", "&Connect ", "&Settings ", "&Quit"})
      menus_.push_back(std::make_unique<FMenu>(name, &bar_));
    items_.push_back(std::make_unique<FMenuItem>(FKey::F4, "Edit program   ", menus_[2].get()));
    struct Key { FKey key; const char* text; };
    for (const Key& k : {Key{FKey::F1, "Help"}, Key{FKey::F2, "Save"}, Key{FKey::F3, "Load"},
                         Key{FKey::F4, "Edit"}, Key{FKey::F10, "Quit"}})
      keys_.push_back(std::make_unique<FStatusKey>(k.key, k.text, &status_));
    items_[0]->addCallback("clicked", this, &MinimalMain::openDialog);
    keys_[3]->addCallback("activate", this, &MinimalMain::openDialog);
    keys_[4]->addCallback("activate", this, &MinimalMain::quit);
  }

 private:
  // F4 opens "Step 1". With BENCH_BUTTON set the dialog holds a focused button whose Enter closes
  // it and opens the next step, as the step editor's O~K~-Next does; with BENCH_WIRE set, that Enter
  // instead writes one byte to the named device, as a confirmed download starts on the wire.
  void openDialog() {
    // With BENCH_REDRAW_STATUS set, the status line is redrawn first, as the program's status keys do.
    if (std::getenv("BENCH_REDRAW_STATUS")) status_.redraw();
    const char* wire = std::getenv("BENCH_WIRE");
    const bool button = wire || std::getenv("BENCH_BUTTON");
    for (int step = 1;; ++step) {
      auto dialog = std::make_unique<ClosableDialog>("Program", this);
      dialog->setGeometry(FPoint{16, 5}, FSize{50, 16});
      dialog->setModal();
      FLabel label{FString{"Step " + std::to_string(step)}, dialog.get()};
      label.setGeometry(FPoint{2, 2}, FSize{10, 1});
      // With BENCH_DIALOG_LINE_EDIT set, the dialog holds a focused line edit, as the step editor does.
      std::unique_ptr<FLineEdit> edit;
      if (std::getenv("BENCH_DIALOG_LINE_EDIT")) {
        edit = std::make_unique<FLineEdit>(dialog.get());
        edit->setGeometry(FPoint{12, 2}, FSize{6, 1});
        edit->setText(" 1");
      }
      std::unique_ptr<FButton> next;
      if (button) {
        next = std::make_unique<FButton>("OK-Next", dialog.get());
        next->setGeometry(FPoint{30, 2}, FSize{12, 1});
        ClosableDialog* d = dialog.get();
        next->addCallback("clicked", [d] { d->accept(); });
      }
      dialog->focusFirstChild();
      const auto result = dialog->exec();
      next.reset();
      edit.reset();
      if (result != FDialog::ResultCode::Accept) return;
      if (wire) {
        const int fd = ::open(wire, O_WRONLY | O_NOCTTY);
        if (fd >= 0) {
          const char byte = 0x55;
          (void)!::write(fd, &byte, 1);
          ::close(fd);
        }
        return;
      }
    }
  }
  void quit() { FApplication::getApplicationObject()->quit(); }

  FMenuBar bar_;
  FStatusBar status_;
  std::vector<std::unique_ptr<FMenu>> menus_;
  std::vector<std::unique_ptr<FMenuItem>> items_;
  std::vector<std::unique_ptr<FStatusKey>> keys_;
};

int main(int argc, char* argv[]) {
#ifdef WITH_PROGRAM_APPLICATION
  // The variant that runs on the program's own application class, to tell its share of a figure.
  (void)argc;
  quintava::Application app{argv[0], quintava::ScreenOptions{}};
#else
  FApplication app{argc, argv};
#endif
  // Knobs for trying the framework's input loop settings (microseconds); unset keeps the defaults.
  if (const char* us = std::getenv("BENCH_READ_BLOCKING_US"))
    FKeyboard::setReadBlockingTime(std::strtoull(us, nullptr, 10));
  if (const char* us = std::getenv("BENCH_KEYPRESS_TIMEOUT_US"))
    FKeyboard::setKeypressTimeout(std::strtoull(us, nullptr, 10));
  MinimalMain main{&app};
#ifdef WITH_PROGRAM_APPLICATION
#endif
  FWidget::setMainWidget(&main);
  main.show();
  return app.exec();
}
