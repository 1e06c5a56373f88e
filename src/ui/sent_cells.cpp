#include "ui/sent_cells.h"

#include <algorithm>

namespace quintava {

using finalcut::FChar;

namespace {

bool wide(const FChar& c) { return c.attr.bit.char_width == 2 || c.attr.bit.fullwidth_padding; }

// A cell the terminal holds but this copy does not know (one a shift brought in): equal to none.
FChar unknownCell() {
  FChar c{};
  c.ch[0] = static_cast<wchar_t>(0x10FFFF);
  return c;
}

constexpr unsigned kShiftWorthFrom = 16;  // differing cells below which a shift is not tried
constexpr unsigned kShiftCost = 4;        // the shift's own bytes, in cells

// What the terminal's line shows once its cells from `at` on moved by `by` (right: blanks come in
// at `at`; left: blanks come in at the end).
FChar shifted(const FChar* sent, unsigned w, unsigned at, int by, unsigned x) {
  if (x < at) return sent[x];
  if (by > 0) return x < at + static_cast<unsigned>(by) ? unknownCell() : sent[x - static_cast<unsigned>(by)];
  const unsigned from = x + static_cast<unsigned>(-by);
  return from < w ? sent[from] : unknownCell();
}

// Cells from `at` on that differ from the line shifted by `by`, counted up to `enough`.
unsigned differing(const FChar* cell, const FChar* sent, unsigned w, unsigned at, int by, unsigned enough) {
  unsigned n = 0;
  for (unsigned x = at; x < w && n < enough; ++x) n += !(cell[x] == shifted(sent, w, at, by, x));
  return n;
}

// The shift of the line from `at` on that leaves the fewest cells to send, when it saves enough.
int bestShift(const FChar* cell, const FChar* sent, unsigned w, unsigned at) {
  const unsigned plain = differing(cell, sent, w, at, 0, w);
  if (plain < kShiftWorthFrom) return 0;
  int best = 0;
  unsigned bestCost = plain / 2;  // a shift must halve what goes out
  for (unsigned k = 1; at + k < w; ++k)
    for (int by : {static_cast<int>(k), -static_cast<int>(k)}) {
      const unsigned cost = differing(cell, sent, w, at, by, bestCost) + kShiftCost;
      if (cost < bestCost) bestCost = cost, best = by;
    }
  return best;
}

}  // namespace

SentCells& SentCells::terminal() {
  static SentCells cells;
  return cells;
}

bool SentCells::sameSize(const Area& screen) const { return screen.width == width_ && screen.height == height_; }

void SentCells::forget() { std::fill(known_.begin(), known_.end(), false); }

void SentCells::narrow(Area& screen, const Shift& shift) {
  if (!screen.data || !screen.changes || screen.width <= 0 || screen.height <= 0) return;
  if (!sameSize(screen)) {
    width_ = screen.width;
    height_ = screen.height;
    const auto size = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    cells_.assign(size, FChar{});
    staged_.assign(size, FChar{});
    known_.assign(static_cast<std::size_t>(height_), false);
    pending_.assign(static_cast<std::size_t>(height_), false);
  }
  const auto w = static_cast<unsigned>(width_);
  for (int y = 0; y < height_; ++y) {
    auto& change = screen.changes[y];
    const auto row = static_cast<std::size_t>(y);
    pending_[row] = change.xmin <= change.xmax;
    if (!pending_[row]) continue;
    FChar* cell = screen.data + row * w;
    const unsigned last = std::min(change.xmax, w - 1);
    const FChar* sent = cells_.data() + row * w;
    // A line not known, or one with a character two cells wide, goes out as the framework has it.
    bool whole = !known_[row];
    for (unsigned x = change.xmin; x <= last && !whole; ++x) whole = wide(cell[x]) || wide(sent[x]);
    // Cells that moved along the line (a block of the timeline wider or narrower) are moved on the
    // terminal too, by inserting or deleting cells, where that leaves far fewer to send.
    if (!whole && shift) shiftLine(y, change, cell, w, shift);
    const unsigned upTo = std::min(change.xmax, w - 1);
    // What the line shows once sent: the composed cells of the range, the rest as sent before (the
    // framework's cells outside the range may be as its output left them, not as composed).
    FChar* staged = staged_.data() + row * w;
    std::copy_n(known_[row] ? sent : cell, w, staged);
    if (change.xmin <= upTo) std::copy(cell + change.xmin, cell + upTo + 1, staged + change.xmin);
    unsigned first = w, end = 0;
    for (unsigned x = change.xmin; x <= upTo; ++x) {
      const bool same = !whole && cell[x] == sent[x];
      cell[x].attr.bit.no_changes = same;
      if (same) continue;
      first = std::min(first, x);
      end = x;
    }
    change.xmin = first;  // none differ: the framework's mark of a line without changes
    change.xmax = end;
  }
}

void SentCells::shiftLine(int y, finalcut::FVTerm::FLineChanges& change, const FChar* cell, unsigned w,
                          const Shift& shift) {
  FChar* sent = cells_.data() + static_cast<std::size_t>(y) * w;
  unsigned at = change.xmin;
  while (at < w && cell[at] == sent[at]) ++at;
  if (at >= w) return;
  const int by = bestShift(cell, sent, w, at);
  if (by == 0 || !shift(y, static_cast<int>(at), by)) return;
  std::vector<FChar> line(w);
  for (unsigned x = 0; x < w; ++x) line[x] = shifted(sent, w, at, by, x);
  std::copy(line.begin(), line.end(), sent);
  change.xmax = w - 1;  // every cell from `at` on moved: all of them are looked at again
}

void SentCells::record(const Area& screen) {
  if (!screen.changes || !sameSize(screen)) return;
  const auto w = static_cast<std::size_t>(width_);
  for (int y = 0; y < height_; ++y) {
    const auto row = static_cast<std::size_t>(y);
    if (!pending_[row] || screen.changes[y].xmin <= screen.changes[y].xmax) continue;
    std::copy_n(staged_.data() + row * w, w, cells_.data() + row * w);
    known_[row] = true;
    pending_[row] = false;
  }
}

}  // namespace quintava
