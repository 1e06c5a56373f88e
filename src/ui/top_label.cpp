#include "ui/top_label.h"

#include <algorithm>

namespace quintava {

using namespace finalcut;

TopLabel::TopLabel(FWidget* parent, Anchor anchor, int column, int row, int width)
    : FWindow(parent), anchor_(anchor), column_(column), row_(row), width_(width), maxWidth_(width) {
  setAlwaysOnTop();
  unsetFocusable();
  ignorePadding();
  place();
}

void TopLabel::place() {
  const int W = static_cast<int>(getDesktopWidth());
  const int H = static_cast<int>(getDesktopHeight());
  const bool right = anchor_ == Anchor::BottomRight || anchor_ == Anchor::TopRight;
  const bool top = anchor_ == Anchor::TopLeft || anchor_ == Anchor::TopRight;
  const int x = right ? W - column_ - width_ + 1 : column_ + 1;
  const int y = top ? row_ + 1 : H - row_;
  const FRect before = getTermGeometry();  // a copy: the framework reuses what it returns
  setGeometry(FPoint{x, y}, FSize{static_cast<std::size_t>(width_), 1}, false);
  // A label that shrank gives the cells it covered back to what lies behind it (a shorter file
  // name would otherwise keep the tail of the longer one).
  if (isShown() && before != getTermGeometry()) restoreVTerm(before);
}

void TopLabel::adjustSize() {
  FWindow::adjustSize();
  place();
}

void TopLabel::setText(const std::string& text) {
  text_ = text;
  if (fit_) {
    width_ = std::clamp(static_cast<int>(getColumnWidth(FString{text})), 1, maxWidth_);
    place();
  }
  redraw();
}

void TopLabel::draw() {
  setColor(getColorTheme()->term_fg, getColorTheme()->term_bg);
  FString shown{text_};
  const auto used = getColumnWidth(shown);
  if (used < static_cast<std::size_t>(width_)) shown += FString{static_cast<std::size_t>(width_) - used, L' '};
  print() << FPoint{1, 1} << shown;
}

}  // namespace quintava
