/*
 * Builds each candidate move as a string, or as nothing when the terminal lacks a motion, and
 * keeps the shortest. Vertical and horizontal parts are worked out apart and joined; a join with a
 * missing part is itself missing. On equal length the earlier candidate stays.
 */
#include "ui/cursor_move.h"

#include <cstdlib>
#include <optional>

namespace quintava {
namespace {

using Move = std::optional<std::string>;  // nothing: the terminal cannot move so

Move shorter(Move a, Move b) {
  if (!a) return b;
  if (!b) return a;
  return b->size() < a->size() ? b : a;
}

Move then(const Move& a, const Move& b) {
  if (!a || !b) return std::nullopt;
  return *a + *b;
}

// A one-byte motion may repeat up to 32 times, a three-byte one 10 times (30 bytes); an empty
// string means the motion does not exist.
Move repeated(const std::string& one, int n) {
  constexpr std::size_t kLongest = 32;  // past this a counted move always wins
  if (one.empty() || one.size() * static_cast<std::size_t>(n) > kLongest) return std::nullopt;
  std::string out;
  for (int i = 0; i < n; ++i) out += one;
  return out;
}

Move encoded(const std::function<std::string(int)>& encode, int n) {
  if (!encode) return std::nullopt;
  std::string out = encode(n);
  if (out.empty()) return std::nullopt;
  return out;
}

Move vertical(const CursorMotions& m, int y, int toY) {
  // No distance is an empty string, not a missing move, so it can still be joined with the other
  // direction.
  if (y == toY) return std::string{};
  const int n = std::abs(toY - y);
  const Move relative = toY > y ? shorter(repeated(m.down, n), encoded(m.downBy, n))
                                : shorter(repeated(m.up, n), encoded(m.upBy, n));
  return shorter(relative, encoded(m.toRow, toY));
}

Move horizontal(const CursorMotions& m, int x, int toX) {
  if (x == toX) return std::string{};
  const int n = std::abs(toX - x);
  const Move relative = toX > x ? shorter(repeated(m.right, n), encoded(m.rightBy, n))
                                : shorter(repeated(m.left, n), encoded(m.leftBy, n));
  return shorter(relative, encoded(m.toColumn, toX));
}

Move fixed(const std::string& s) { return s.empty() ? std::nullopt : Move{s}; }

}  // namespace

std::string shortestMove(const CursorMotions& m, int x, int y, int toX, int toY) {
  if (x == toX && y == toY) return {};
  Move best = m.address ? fixed(m.address(toX, toY)) : std::nullopt;
  best = shorter(best, then(vertical(m, y, toY), horizontal(m, x, toX)));
  // A carriage return puts the cursor in column 0, so the horizontal part starts there: from (5,
  // 3) to (0, 4), "\r\n" beats a line feed and five backspaces.
  best = shorter(best, then(fixed(m.carriageReturn), then(vertical(m, y, toY), horizontal(m, 0, toX))));
  best = shorter(best, then(fixed(m.home), then(vertical(m, 0, toY), horizontal(m, 0, toX))));
  return best.value_or(std::string{});
}

}  // namespace quintava
