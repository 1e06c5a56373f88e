#pragma once
// File and device names as a terminal or a JSON reader may be given them: a name is whatever bytes
// the file system holds, which need not be UTF-8 and may hold control characters.
#include <string>
#include <string_view>

namespace quintava {

// Bytes that are not part of valid UTF-8 as "\xNN"; the rest as it is.
std::string validUtf8Text(std::string_view text);
// The same, and control characters (ESC, CR, ...) as "\xNN" too, so that a name never acts on the
// terminal that shows it.
std::string printableText(std::string_view text);

}  // namespace quintava
