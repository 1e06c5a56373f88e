#pragma once
// A widget whose contents are laid out for its size. FINAL CUT 0.8.0 gives a child widget no
// resize event, so every way its size changes ends in resized(): the two setters, and the
// framework's adjustment to the parent (a dialog too big for a small screen first clamps its
// children, and gives them their size back only through adjustSize()).
#include <final/final.h>

namespace quintava {

class SizedWidget : public finalcut::FWidget {
 public:
  using finalcut::FWidget::FWidget;

  void setSize(const finalcut::FSize& size, bool adjust = true) override {
    finalcut::FWidget::setSize(size, adjust);
    resized();
  }
  void setGeometry(const finalcut::FPoint& pos, const finalcut::FSize& size, bool adjust = true) override {
    finalcut::FWidget::setGeometry(pos, size, adjust);
    resized();
  }
  void adjustSize() override {
    finalcut::FWidget::adjustSize();
    resized();
  }

 protected:
  // Called after every change of size; lays the contents out again.
  virtual void resized() = 0;
};

}  // namespace quintava
