#include "ui/top_label.h"

namespace quintava {

using namespace finalcut;

TopLabel::TopLabel(FWidget* parent, Anchor anchor, int column, int rowsFromBottom, int width)
    : FWindow(parent), anchor_(anchor), column_(column), rowsFromBottom_(rowsFromBottom), width_(width) {
  setAlwaysOnTop();
  unsetFocusable();
  ignorePadding();
  place();
}

void TopLabel::place() {
  const int W = static_cast<int>(getDesktopWidth());
  const int H = static_cast<int>(getDesktopHeight());
  const int x = anchor_ == Anchor::BottomLeft ? column_ + 1 : W - column_ - width_ + 1;
  const int y = H - rowsFromBottom_;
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
