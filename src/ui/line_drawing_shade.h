#pragma once
// The desktop's medium shade is three bytes of UTF-8 a cell; a terminal's line-drawing set holds the
// same glyph as one byte ('a'), and a run of one byte repeats in a few. Just before an update the
// pending shade cells become that byte of the line-drawing set, and just after it the shade again:
// what is composed and compared, and a dialog's shadow cast on the desktop, stay the shade itself.
#include <final/final.h>

#include <cstddef>
#include <vector>

namespace quintava {

class LineDrawingShade {
 public:
  using Area = finalcut::FVTerm::FTermArea;

  // A terminal that takes UTF-8 and has a line-drawing set with the shade in it.
  static bool available();
  void swapIn(Area& screen);
  void swapBack(Area& screen);

 private:
  std::vector<std::size_t> swapped_;
};

}  // namespace quintava
