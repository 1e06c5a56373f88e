// The shortest cursor move from a terminal's real strings (xterm's, as terminfo holds them).
#include <gtest/gtest.h>

#include <final/final.h>

#include "ui/cursor_move.h"

#include <string>

namespace quintava {
namespace {

using finalcut::FTermcap;

std::function<std::string(int)> encoder(const std::string& cap) {
  // cap is captured by value because the returned function is called after the argument string is
  // gone.
  return [cap](int n) { return FTermcap::encodeParameter(cap, n); };
}

CursorMotions xterm() {
  CursorMotions m;
  // Column and row count from 0, and %i adds 1 to both: column 79, row 24 becomes "25;80", row
  // first.
  m.address = [](int column, int row) {
    return FTermcap::encodeMotionParameter("\x1b[%i%p1%d;%p2%dH", column, row);
  };
  m.home = "\x1b[H";
  m.carriageReturn = "\r";
  m.up = "\x1b[A";
  m.down = "\n";
  m.left = "\b";
  m.right = "\x1b[C";
  m.upBy = encoder("\x1b[%p1%dA");
  m.downBy = encoder("\x1b[%p1%dB");
  m.leftBy = encoder("\x1b[%p1%dD");
  m.rightBy = encoder("\x1b[%p1%dC");
  m.toColumn = encoder("\x1b[%i%p1%dG");
  m.toRow = encoder("\x1b[%i%p1%dd");
  return m;
}

TEST(CursorMove, TakesTheShortestOfTheTerminalsMotions) {
  // The number of bytes decides: from (10,5) to (8,6) a line feed and two backspaces take 3, the
  // absolute ESC[7;9H takes 6. From (5,10) to (5,2) both ESC[8A and ESC[3d take 4, and the move by
  // a count is the one expected.
  struct Case {
    const char* what;
    int x, y, toX, toY;
    std::string bytes;
  } const cases[] = {
      {"down a row, two columns left", 10, 5, 8, 6, "\n\b\b"},
      {"no move", 10, 5, 10, 5, ""},
      {"across the screen: absolute", 0, 0, 79, 24, "\x1b[25;80H"},
      {"a line feed and a column", 40, 3, 2, 4, "\n\x1b[3G"},
      {"the start of the next line", 5, 10, 0, 11, "\r\n"},
      {"up by a count", 5, 10, 5, 2, "\x1b[8A"},
      {"far left: to the column", 70, 20, 3, 20, "\x1b[4G"},
      {"one right", 3, 3, 4, 3, "\x1b[C"},
      {"home", 30, 12, 0, 0, "\x1b[H"},
  };
  for (const Case& c : cases) EXPECT_EQ(shortestMove(xterm(), c.x, c.y, c.toX, c.toY), c.bytes) << c.what;
}

TEST(CursorMove, UsesOnlyTheMotionsTheTerminalHas) {
  CursorMotions plain;  // line feed, carriage return and backspace only
  plain.carriageReturn = "\r";
  plain.down = "\n";
  plain.left = "\b";
  EXPECT_EQ(shortestMove(plain, 3, 0, 1, 2), "\n\n\b\b");
  EXPECT_EQ(shortestMove(plain, 3, 0, 0, 1), "\r\n");
  // An empty result therefore stands for two things: already there, and no way to get there with
  // these motions.
  EXPECT_EQ(shortestMove(plain, 3, 2, 3, 1), "") << "it cannot go up";
  EXPECT_EQ(shortestMove(plain, 0, 0, 5, 0), "") << "nor right";
}

}  // namespace
}  // namespace quintava
