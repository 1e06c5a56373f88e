#include "ui/sent_cells.h"

#include <algorithm>

namespace quintava {

using finalcut::FChar;

namespace {

bool wide(const FChar& c) { return c.attr.bit.char_width == 2 || c.attr.bit.fullwidth_padding; }

}  // namespace

SentCells& SentCells::terminal() {
  static SentCells cells;
  return cells;
}

bool SentCells::sameSize(const Area& screen) const { return screen.width == width_ && screen.height == height_; }

void SentCells::forget() { std::fill(known_.begin(), known_.end(), false); }

void SentCells::narrow(Area& screen) {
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
    std::copy_n(cell, w, staged_.data() + row * w);
    const unsigned last = std::min(change.xmax, w - 1);
    const FChar* sent = cells_.data() + row * w;
    // A line not known, or one with a character two cells wide, goes out as the framework has it.
    bool whole = !known_[row];
    for (unsigned x = change.xmin; x <= last && !whole; ++x) whole = wide(cell[x]) || wide(sent[x]);
    unsigned first = w, end = 0;
    for (unsigned x = change.xmin; x <= last; ++x) {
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
