#include "ui/top_label.h"

namespace quintava {

using namespace finalcut;

TopLabel::TopLabel(FWidget* parent, Anchor anchor, int column, int row, int width)
    : FWindow(parent), anchor_(anchor), column_(column), row_(row), width_(width) {
  setAlwaysOnTop();
  unsetFocusable();
  ignorePadding();
  place();
}

void TopLabel::place() {
  const int W = static_cast<int>(getDesktopWidth());
  const int H = static_cast<int>(getDesktopHeight());
  const int x = anchor_ == Anchor::BottomRight ? W - column_ - width_ + 1 : column_ + 1;
  const int y = anchor_ == Anchor::TopLeft ? row_ + 1 : H - row_;
  setGeometry(FPoint{x, y}, FSize{static_cast<std::size_t>(width_), 1}, false);
}

void TopLabel::adjustSize() {
  FWindow::adjustSize();
  place();
}

void TopLabel::setText(const std::string& text) {
  text_ = text;
  redraw();
}

void TopLabel::draw() {
  setColor(getColorTheme()->term_fg, getColorTheme()->term_bg);
  std::string shown = text_;
  shown.resize(static_cast<std::size_t>(width_), ' ');
  print() << FPoint{1, 1} << FString{shown};
}

}  // namespace quintava
