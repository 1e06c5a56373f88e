#pragma once
// The overview's key line: each key with its word, as many as the width holds, the rest behind F1.
#include <cstddef>
#include <string>

namespace quintava {

// "Space on/off  0-9+- delay  ..." cut at a whole key to `width` columns; "F1 more" ends a line
// that could not hold them all, "F1 help" one that could.
std::string gridKeyLine(std::size_t width);

}  // namespace quintava
