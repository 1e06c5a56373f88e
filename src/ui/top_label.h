#pragma once
// A line of text that stays in front of the desktop and of every dialog (the title and the port).
// Placed relative to the bottom-left or bottom-right corner of the screen so larger terminals show the
// same picture as 80x25.
#include <final/final.h>

#include <string>

namespace quintava {

class TopLabel : public finalcut::FWindow {
 public:
  enum class Anchor { TopLeft, TopRight, BottomLeft, BottomRight };
  // `column` and `row` count from the anchored edges (0-based).
  TopLabel(finalcut::FWidget* parent, Anchor anchor, int column, int row, int width);
  void setText(const std::string& text);
  // The label as wide as its text (at most the width it was made with), so it covers no more of
  // what lies behind it than the text needs.
  void fitToText() { fit_ = true; }
  const std::string& text() const { return text_; }

  void adjustSize() override;
  void draw() override;

 private:
  void place();
  Anchor anchor_;
  int column_, row_, width_;
  int maxWidth_;
  bool fit_ = false;
  std::string text_;
};

}  // namespace quintava
