#pragma once
// Lines, corners, the desktop's shade and the grid's dots are two or three bytes of UTF-8 a cell; a
// terminal's line-drawing set holds the same glyphs as one byte each, and a run of one byte repeats
// in a few. Just before an update, runs of such pending cells that save more than the switches to
// the set and back cost become its bytes, and just after it they are themselves again: what is
// composed and compared, and a dialog's shadow cast on the desktop, stay the glyphs themselves.
// A run is taken in the order the cells go out, line after line: cells moved over and blanks (a
// blank is a blank in the set too) do not end it, so a new column of lines is one run.
#include <final/final.h>

#include <cstddef>
#include <string>
#include <vector>

namespace quintava {

class LineDrawingSet {
 public:
  using Area = finalcut::FVTerm::FTermArea;

  // The set's byte for `glyph` given the terminal's pairs (its name in the set, then its byte, as a
  // terminfo acsc string has them), or 0 where the terminal has none that stands for itself.
  static char byteFor(wchar_t glyph, const std::string& pairs);
  // What a cell that saves nothing is to a run: one not sent is passed over, a blank may stand
  // inside one.
  static constexpr int kNotSent = -1, kBlank = -2;
  // Given the bytes each cell saves in the set, in the order the cells go out (0 for one that
  // cannot go in it), which cells go: the runs whose saving is more than the two switches, with
  // the blanks inside them.
  static std::vector<bool> worthSending(const std::vector<int>& savings);

  void swapIn(Area& screen);
  void swapBack(Area& screen);

 private:
  struct Swapped {
    std::size_t at;
    wchar_t glyph;
  };
  std::vector<Swapped> swapped_;
  std::vector<std::size_t> at_;  // the pending cells, kept from one update to the next
  std::vector<int> savings_;
};

}  // namespace quintava
