#pragma once
// What the terminal was last sent, cell by cell. FINAL CUT 0.8.0 sends every cell of a line from the
// first to the last one a widget printed since the last update, changed or not (its own comparison
// runs after the copy it compares with), so a view drawn again whole sends the whole view. Before
// each update the pending cells are compared with this copy: equal cells are marked as needing no
// change, which the framework's output skips, and each line's range shrinks to the cells that differ.
// The copy holds the cells as composed: the output changes some as it sends them (no colours on a
// monochrome terminal), and composing gives the same cells again only in their composed form.
#include <final/final.h>

#include <functional>
#include <optional>
#include <vector>

namespace quintava {

class SentCells {
 public:
  using Area = finalcut::FVTerm::FTermArea;

  // What the terminal can do to move cells along a line: put in `n` blanks at column `x` (0-based) of
  // line `y`, the cells from there on moving right and the last ones falling off; take out `n`
  // cells there, the rest moving left and blanks coming in at the end. Where the terminal's blanks
  // take the background set last, `background` (when not null) is a blank to set it from first, and
  // the blanks come in as it.
  struct Shift {
    std::function<void(int y, int x, int n, const finalcut::FChar* background)> insert, remove;
    bool blanksTakeTheBackground = false;
    // Where the terminal has left and right margins: move the cells of lines `top` to `bottom`
    // from column `x` up to (not with) column `end` by `by`, right when positive (blanks coming in
    // at `x`), left when negative (blanks coming in before `end`), in one go; the cells outside
    // stay. Empty where it has none.
    std::function<void(int top, int bottom, int x, int end, int by, const finalcut::FChar* background)> rectangle;
  };

  // Before the framework sends `screen`'s pending changes; `shift`, when given, may move cells
  // (moves that keep a tail in place, a window's frame, are two shifts: each line's first ones go
  // out before any line's second, so that shifts in one column follow each other down the screen;
  // lines next to each other moved alike are one rectangle where the terminal has margins and
  // that costs less).
  void narrow(Area& screen, const Shift* shift = nullptr);
  // After it: the lines it sent are what the terminal shows now.
  void record(const Area& screen);
  // The terminal was cleared or is of a new size: what it shows is not known until sent again.
  void forget();

  // The one copy the program keeps for its terminal.
  static SentCells& terminal();

 private:
  bool sameSize(const Area& screen) const;
  struct Op {
    int y, x, n;
    bool insert;
    std::optional<finalcut::FChar> background;
  };
  // A line's cells from `at` up to `end` moved by `by` (as Shift::rectangle has it), at `cost`
  // (what it leaves to send and its shifts), the blanks coming in as `blank` when known; moved in a
  // rectangle rather than by its own shifts.
  struct LineMove {
    int y;
    unsigned at, end;
    int by;
    unsigned cost;
    std::optional<finalcut::FChar> blank;
    bool inRectangle;
  };
  // Lines `top` to `bottom` moved in one go, as each of their moves has it.
  struct Rectangle {
    int top, bottom;
    LineMove move;
  };
  // The move of line `y`'s cells that leaves the least to send, if it saves sending them.
  std::optional<LineMove> lineMove(int y, const finalcut::FVTerm::FLineChanges& change, const finalcut::FChar* cell,
                                   unsigned w, bool blanksTakeTheBackground) const;
  // Lines next to each other with one move are one rectangle where that costs less than their
  // shifts: their moves become the rectangle's.
  std::vector<Rectangle> rectangles(std::vector<LineMove>& moves, const finalcut::FChar* screen, unsigned w,
                                    bool blanksTakeTheBackground) const;
  // Line `y`'s cells in this copy moved as `move` has them, and the shifts that do it when not in
  // a rectangle.
  void applyMove(const LineMove& move, std::vector<Op>& first, std::vector<Op>& second);

  int width_ = 0, height_ = 0;
  std::vector<finalcut::FChar> cells_;   // as sent, composed
  std::vector<finalcut::FChar> staged_;  // the pending lines as composed, until they are sent
  std::vector<bool> known_;    // a line the terminal was sent whole since the last forget()
  std::vector<bool> pending_;  // a line with changes when narrow() last ran
};

}  // namespace quintava
