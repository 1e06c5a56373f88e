#pragma once
// FINAL CUT 0.8.0's cursor moves are often longer than need be (down a row and two columns left as
// "\n\x1b[Z\b" where "\n\b\b" does; an absolute move where a line feed and a short move do). This
// finds the shortest move that the terminal's own strings can make.
#include <functional>
#include <string>

namespace quintava {

// The terminal's cursor motions; a string or function that is empty is one it does not have.
struct CursorMotions {
  std::function<std::string(int column, int row)> address;  // cup, 0-based
  std::string home, carriageReturn;                          // home, cr
  std::string up, down, left, right;                          // cuu1, cud1, cub1, cuf1
  std::function<std::string(int)> upBy, downBy, leftBy, rightBy;  // cuu, cud, cub, cuf
  std::function<std::string(int column)> toColumn;                 // hpa, 0-based
  std::function<std::string(int row)> toRow;                       // vpa, 0-based
};

// The shortest bytes that take the cursor from (x, y) to (toX, toY), 0-based, both on the screen
// and the cursor not waiting to wrap; empty when no motion gets there.
std::string shortestMove(const CursorMotions& motions, int x, int y, int toX, int toY);

}  // namespace quintava
