#pragma once
// A line of text that stays in front of the desktop and of every dialog (the title and the port).
// Placed relative to the bottom-left or bottom-right corner of the screen so larger terminals show the
// same picture as 80x25.
#include <final/final.h>

#include <string>

namespace quintava {

class TopLabel : public finalcut::FWindow {
 public:
  enum class Anchor { BottomLeft, BottomRight };
  // `column` counts from the anchored edge (0-based), `rowsFromBottom` from the last screen row.
  TopLabel(finalcut::FWidget* parent, Anchor anchor, int column, int rowsFromBottom, int width);
  void setText(const std::string& text);
  const std::string& text() const { return text_; }

  void adjustSize() override;
  void draw() override;

 private:
  void place();
  Anchor anchor_;
  int column_, rowsFromBottom_, width_;
  std::string text_;
};

}  // namespace quintava
