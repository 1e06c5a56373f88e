#pragma once
// Lines of a message fitted to a box on the screen, measured in the columns the help window uses
// (a wide character takes two). The message boxes ask for this with the terminal's current size, so
// that no box is ever wider or taller than the screen.
#include <string>
#include <vector>

namespace quintava {

// What stands for the lines that do not fit in the height.
constexpr const char* kCutLines = "...";

// Each line at most `columns` wide: broken at the last blank that fits, or, in a word that no line
// could hold (a path), after its last '/' that fits, else inside the word. At most `rows` lines: when
// there are more, the last row is kCutLines. Lines that fit are kept as they are; empty ones too.
std::vector<std::string> fitLines(const std::vector<std::string>& lines, int columns, int rows);

}  // namespace quintava
