#include "ui/sent_cells.h"

#include <algorithm>
#include <cstdint>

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

constexpr unsigned kShiftWorthFrom = 16;  // differing cells below which a move is not tried
constexpr unsigned kFarthestShift = 100;  // cells a line's cells are looked for moved by, at most
// What goes out, in bytes about: a cell that differs, a run of them (the cursor moved there and the
// attributes set), and a shift (the cursor moved there and the sequence).
constexpr unsigned kCellCost = 2, kRunCost = 10, kShiftCost = 12;
// A rectangle: the margins set and reset around the move, and the cursor's place after it.
constexpr unsigned kRectangleCost = 45;

// What sending a cell that differs costs, given whether the cell before it differs too.
constexpr unsigned sendCost(bool differs, bool differsBefore) {
  return differs ? kCellCost + (differsBefore ? 0 : kRunCost) : 0;
}

// A space and its colours, nothing else: it shows its background only.
bool isPlainBlank(const FChar& c) {
  return c.ch[0] == L' ' && c.ch[1] == L'\0' && c.attr.byte[0] == 0 && c.attr.byte[1] == 0 && !c.attr.bit.fullwidth_padding;
}

// Two cells the terminal shows alike: equal, or plain blanks on one background.
bool lookAlike(const FChar& a, const FChar& b) {
  return a == b || (isPlainBlank(a) && isPlainBlank(b) && a.bg_color == b.bg_color);
}

// A cell as a number, to compare cells fast when a move is looked for: two that differ may come out
// equal (the move is then only a worse choice; what is sent is compared cell by cell).
std::uint64_t fingerprintOf(const FChar& c) {
  std::uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(static_cast<std::uint64_t>(c.ch[0]));
  mix(static_cast<std::uint64_t>(c.ch[1]));
  if (!isPlainBlank(c)) mix(static_cast<std::uint64_t>(c.fg_color));
  mix(static_cast<std::uint64_t>(c.bg_color));
  mix(static_cast<std::uint64_t>(c.attr.byte[0]) | static_cast<std::uint64_t>(c.attr.byte[1]) << 8 |
      static_cast<std::uint64_t>(c.attr.bit.fullwidth_padding) << 16);
  return h;
}

// A move of the cells from `at` up to `end` (the line's end when it is the width) by `by`: right
// when positive, blanks coming in at `at`; left when negative, blanks coming in before `end`. The
// cells from `end` on stay where they are (a window's frame after the timeline).
struct Move {
  unsigned at = 0, end = 0;
  int by = 0;
  unsigned cost = 0;  // what it leaves to send, and its shifts
};

// What the terminal's line shows once `move` is done, its blanks as `blank`.
FChar moved(const FChar* sent, const Move& move, const FChar& blank, unsigned x) {
  if (x < move.at || x >= move.end) return sent[x];
  if (move.by > 0) return x < move.at + static_cast<unsigned>(move.by) ? blank : sent[x - static_cast<unsigned>(move.by)];
  const unsigned from = x + static_cast<unsigned>(-move.by);
  return from < move.end ? sent[from] : blank;
}

// The move of the line's cells from `at` on that leaves the least to send, when it saves any: for
// each distance, the end that does best (running sums of what the cells cost moved and not moved).
// A move that keeps a tail in place costs two shifts. A distance is given up once what it leaves
// to send before its end is already more than the best found.
Move bestMove(const FChar* cell, const FChar* sent, unsigned w, unsigned at) {
  std::vector<std::uint64_t> now(w), before(w);
  for (unsigned x = 0; x < w; ++x) now[x] = fingerprintOf(cell[x]), before[x] = fingerprintOf(sent[x]);
  // notMoved[x]: what the cells from `at` up to x cost as the line stands.
  std::vector<unsigned> notMoved(w + 1, 0);
  unsigned plain = 0;
  for (unsigned x = at; x < w; ++x) {
    const bool differs = now[x] != before[x];
    plain += differs;
    notMoved[x + 1] = notMoved[x] + sendCost(differs, x > at && now[x - 1] != before[x - 1]);
  }
  Move best{at, w, 0};
  if (plain < kShiftWorthFrom) return best;
  const auto tailCost = [&](unsigned e) { return notMoved[w] - notMoved[e]; };
  unsigned bestCost = notMoved[w];  // a move is exact: any saving is worth it
  for (unsigned k = 1; k <= kFarthestShift && at + k < w; ++k)
    for (int by : {static_cast<int>(k), -static_cast<int>(k)}) {
      // Moved right, cell x shows sent[x - k] and blanks come in at `at`: the end after x costs
      // the cells up to it. Moved left, sent[x + k], and the k cells before the end are blanks:
      // the end k after x costs the cells up to x and the blanks.
      const auto consider = [&](unsigned e, unsigned movedCost) {
        const unsigned cost = movedCost + tailCost(e) + (e < w ? 2 * kShiftCost : kShiftCost);
        if (cost < bestCost) bestCost = cost, best = {at, e, by};
      };
      const unsigned blanks = kRunCost + k * kCellCost;
      if (by < 0) consider(at + k, blanks);
      bool differedBefore = false;
      unsigned upToHere = 0;  // what the moved cells from `at` up to x cost
      const unsigned last = by > 0 ? w : w - k;
      for (unsigned x = at; x < last; ++x) {
        const bool differs = by > 0 ? x < at + k || now[x] != before[x - k] : now[x] != before[x + k];
        upToHere += sendCost(differs, differedBefore);
        differedBefore = differs;
        if (upToHere + kShiftCost >= bestCost) break;  // every end still to come costs more
        if (by > 0 && x + 1 >= at + k) consider(x + 1, upToHere);
        if (by < 0) consider(x + 1 + k, upToHere + blanks);
      }
    }
  best.cost = bestCost;
  return best;
}

// What the line's cells from the move's start on leave to send once `move` is done. A run of one
// blank goes out as an erase and a move over it, what a run of a few cells costs; a run after
// another on the line costs the cursor's move there, its attributes mostly those already set.
unsigned costOf(const FChar* cell, const FChar* sent, unsigned w, const Move& move, const FChar& blank) {
  constexpr unsigned kErasedRunCost = 10, kNextRunCost = 5;
  unsigned cost = 0, blanks = 0;  // blanks: the run of one blank that the cell before ends
  bool differedBefore = false, sentBefore = false;
  for (unsigned x = move.at; x < w; ++x) {
    const bool differs = fingerprintOf(cell[x]) != fingerprintOf(moved(sent, move, blank, x));
    const bool sameBlank = differs && blanks > 0 && isPlainBlank(cell[x]) && lookAlike(cell[x], cell[x - 1]);
    blanks = !differs ? 0 : sameBlank ? blanks + 1 : isPlainBlank(cell[x]) ? 1 : 0;
    if (differs && !differedBefore) cost += sentBefore ? kNextRunCost + kCellCost : kRunCost + kCellCost;
    else if (differs && (!sameBlank || blanks * kCellCost <= kErasedRunCost)) cost += kCellCost;
    differedBefore = differs;
    sentBefore = sentBefore || differs;
  }
  return cost;
}

// The first of the `n` cells from `x` on that is a plain blank, the blanks a move brings in there
// taking its background; none when there is none or the terminal's blanks take no background.
std::optional<FChar> incomingBlank(const FChar* cell, unsigned x, unsigned n, bool blanksTakeTheBackground) {
  for (unsigned i = x; blanksTakeTheBackground && i < x + n; ++i)
    if (isPlainBlank(cell[i])) return cell[i];
  return std::nullopt;
}

// Where the blanks a move brings in land.
unsigned blanksStart(const Move& move) {
  return move.by > 0 ? move.at : move.end - static_cast<unsigned>(std::abs(move.by));
}

}  // namespace

SentCells& SentCells::terminal() {
  static SentCells cells;
  return cells;
}

bool SentCells::sameSize(const Area& screen) const { return screen.width == width_ && screen.height == height_; }

void SentCells::forget() { std::fill(known_.begin(), known_.end(), false); }

void SentCells::narrow(Area& screen, const Shift* shift) {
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
  const bool blanksTakeTheBackground = shift && shift->blanksTakeTheBackground;
  // Which lines go out as the framework has them, and the moves that save sending cells.
  std::vector<bool> whole(static_cast<std::size_t>(height_), false);
  std::vector<LineMove> moves;
  for (int y = 0; y < height_; ++y) {
    const auto& change = screen.changes[y];
    const auto row = static_cast<std::size_t>(y);
    pending_[row] = change.xmin <= change.xmax;
    if (!pending_[row]) continue;
    const FChar* cell = screen.data + row * w;
    const unsigned last = std::min(change.xmax, w - 1);
    const FChar* sent = cells_.data() + row * w;
    // A line not known, or one with a character two cells wide, goes out as the framework has it.
    whole[row] = !known_[row];
    for (unsigned x = change.xmin; x <= last && !whole[row]; ++x) whole[row] = wide(cell[x]) || wide(sent[x]);
    // Cells that moved along the line (a block of the timeline wider or narrower) are moved on the
    // terminal too, by inserting or deleting cells, where that leaves less to send.
    if (!whole[row] && shift)
      if (auto move = lineMove(y, change, cell, w, blanksTakeTheBackground)) moves.push_back(*std::move(move));
  }
  const auto together = shift && shift->rectangle ? rectangles(moves, screen.data, w, blanksTakeTheBackground)
                                                  : std::vector<Rectangle>{};
  std::vector<Op> firstShifts, secondShifts;
  for (const LineMove& move : moves) {
    applyMove(move, firstShifts, secondShifts);
    auto& change = screen.changes[move.y];
    change.xmin = std::min(change.xmin, move.at);
    change.xmax = w - 1;  // every cell from the move's start on may have moved: all are looked at again
  }
  for (int y = 0; y < height_; ++y) {
    const auto row = static_cast<std::size_t>(y);
    if (!pending_[row]) continue;
    auto& change = screen.changes[y];
    FChar* cell = screen.data + row * w;
    const FChar* sent = cells_.data() + row * w;
    const unsigned upTo = std::min(change.xmax, w - 1);
    // What the line shows once sent: the composed cells of the range, the rest as sent before (the
    // framework's cells outside the range may be as its output left them, not as composed).
    FChar* staged = staged_.data() + row * w;
    std::copy_n(known_[row] ? sent : cell, w, staged);
    if (change.xmin <= upTo) std::copy(cell + change.xmin, cell + upTo + 1, staged + change.xmin);
    unsigned first = w, end = 0;
    for (unsigned x = change.xmin; x <= upTo; ++x) {
      const bool same = !whole[row] && lookAlike(cell[x], sent[x]);
      cell[x].attr.bit.no_changes = same;
      if (same) continue;
      first = std::min(first, x);
      end = x;
    }
    change.xmin = first;  // none differ: the framework's mark of a line without changes
    change.xmax = end;
  }
  for (const Rectangle& r : together) {
    const LineMove& m = r.move;
    shift->rectangle(r.top, r.bottom, static_cast<int>(m.at), static_cast<int>(m.end), m.by, m.blank ? &*m.blank : nullptr);
  }
  // Shifts whose blanks take one background follow each other: a line or two down costs less
  // than setting the background again.
  const auto colours = [](const Op& op) { return op.background ? static_cast<int>(op.background->bg_color) : -1; };
  for (auto* ops : {&firstShifts, &secondShifts}) {
    std::stable_sort(ops->begin(), ops->end(), [&](const Op& a, const Op& b) { return colours(a) < colours(b); });
    for (const Op& op : *ops) (op.insert ? shift->insert : shift->remove)(op.y, op.x, op.n, op.background ? &*op.background : nullptr);
  }
}

std::optional<SentCells::LineMove> SentCells::lineMove(int y, const finalcut::FVTerm::FLineChanges& change,
                                                       const FChar* cell, unsigned w, bool blanksTakeTheBackground) const {
  const FChar* sent = cells_.data() + static_cast<std::size_t>(y) * w;
  unsigned at = change.xmin;
  while (at < w && lookAlike(cell[at], sent[at])) ++at;
  if (at >= w) return std::nullopt;
  const Move move = bestMove(cell, sent, w, at);
  if (move.by == 0) return std::nullopt;
  // The blanks that stay in view come in as the line's new cell where they land, where it is a blank.
  const auto n = static_cast<unsigned>(std::abs(move.by));
  return LineMove{y, move.at, move.end, move.by, move.cost, incomingBlank(cell, blanksStart(move), n, blanksTakeTheBackground),
                  false};
}

std::vector<SentCells::Rectangle> SentCells::rectangles(std::vector<LineMove>& moves, const FChar* screen, unsigned w,
                                                        bool blanksTakeTheBackground) const {
  std::vector<Rectangle> found;
  const auto lineOf = [w](const FChar* cells, int y) { return cells + static_cast<std::size_t>(y) * w; };
  for (std::size_t i = 0; i < moves.size();) {
    std::size_t j = i + 1;
    while (j < moves.size() && moves[j].y == moves[j - 1].y + 1 && moves[j].by == moves[i].by) ++j;
    // The lines' cells move from the first column any of them moves from, up to where one of them
    // ends its move: the end that leaves the least to send.
    unsigned apart = 0, from = moves[i].at;
    for (std::size_t k = i; k < j; ++k) apart += moves[k].cost, from = std::min(from, moves[k].at);
    const auto n = static_cast<unsigned>(std::abs(moves[i].by));
    unsigned best = apart;
    Move chosen{};
    std::optional<FChar> chosenBlank;
    for (std::size_t e = i; e < j && j - i >= 2; ++e) {
      const Move common{from, moves[e].end, moves[i].by};
      if (common.at + n >= common.end) continue;
      // The blanks come in on one background: the one of some line's new cells there that leaves
      // the least to send.
      std::vector<std::optional<FChar>> blanks{std::nullopt};
      for (std::size_t k = i; k < j; ++k) {
        const auto blank = incomingBlank(lineOf(screen, moves[k].y), blanksStart(common), n, blanksTakeTheBackground);
        if (blank && std::none_of(blanks.begin(), blanks.end(), [&](const auto& b) { return b && lookAlike(*b, *blank); }))
          blanks.push_back(blank);
      }
      for (const auto& blank : blanks) {
        unsigned inOne = kRectangleCost;
        for (std::size_t k = i; k < j && inOne < best; ++k)
          inOne += costOf(lineOf(screen, moves[k].y), lineOf(cells_.data(), moves[k].y), w, common,
                          blank ? *blank : unknownCell());
        if (inOne < best) best = inOne, chosen = common, chosenBlank = blank;
      }
    }
    if (best < apart) {
      for (std::size_t k = i; k < j; ++k)
        moves[k].at = chosen.at, moves[k].end = chosen.end, moves[k].blank = chosenBlank, moves[k].inRectangle = true;
      found.push_back({moves[i].y, moves[j - 1].y, moves[i]});
    }
    i = j;
  }
  return found;
}

void SentCells::applyMove(const LineMove& lineMove, std::vector<Op>& first, std::vector<Op>& second) {
  const auto w = static_cast<unsigned>(width_);
  FChar* sent = cells_.data() + static_cast<std::size_t>(lineMove.y) * w;
  const Move move{lineMove.at, lineMove.end, lineMove.by};
  const auto& blank = lineMove.blank;
  // Moved right: the cells the move pushes into the tail are taken out first; moved left: the
  // cells it pulls out of the tail are put back after. A rectangle's margins keep the tail.
  const int y = lineMove.y, n = std::abs(move.by), x = static_cast<int>(move.at), end = static_cast<int>(move.end);
  const bool tail = move.end < w;
  if (!lineMove.inRectangle && move.by > 0) {
    if (tail) first.push_back({y, end - n, n, false, std::nullopt});
    (tail ? second : first).push_back({y, x, n, true, blank});
  } else if (!lineMove.inRectangle) {
    first.push_back({y, x, n, false, tail ? std::nullopt : blank});
    if (tail) second.push_back({y, end - n, n, true, blank});
  }
  std::vector<FChar> line(w);
  for (unsigned i = 0; i < w; ++i) line[i] = moved(sent, move, blank ? *blank : unknownCell(), i);
  std::copy(line.begin(), line.end(), sent);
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
