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
#include <vector>

namespace quintava {

class SentCells {
 public:
  using Area = finalcut::FVTerm::FTermArea;

  // Moves the terminal's cells of line `y` from column `x` (0-based) on by `by` cells: right when
  // positive, blanks coming in at x; left when negative, blanks coming in at the end. False when the
  // terminal cannot.
  using Shift = std::function<bool(int y, int x, int by)>;

  // Before the framework sends `screen`'s pending changes; `shift`, when given, may move cells.
  void narrow(Area& screen, const Shift& shift = {});
  // After it: the lines it sent are what the terminal shows now.
  void record(const Area& screen);
  // The terminal was cleared or is of a new size: what it shows is not known until sent again.
  void forget();

  // The one copy the program keeps for its terminal.
  static SentCells& terminal();

 private:
  bool sameSize(const Area& screen) const;
  void shiftLine(int y, finalcut::FVTerm::FLineChanges& change, const finalcut::FChar* cell, unsigned w,
                 const Shift& shift);

  int width_ = 0, height_ = 0;
  std::vector<finalcut::FChar> cells_;   // as sent, composed
  std::vector<finalcut::FChar> staged_;  // the pending lines as composed, until they are sent
  std::vector<bool> known_;    // a line the terminal was sent whole since the last forget()
  std::vector<bool> pending_;  // a line with changes when narrow() last ran
};

}  // namespace quintava
