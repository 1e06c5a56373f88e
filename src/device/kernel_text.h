#pragma once
// What the kernel tells in a file of /proc or /sys, read whole with plain reads: the program reads
// several at every start, and a first stream costs far more than the reads.
#include <string>
#include <string_view>
#include <vector>

namespace quintava {

// The file's text; empty when it cannot be read.
std::string kernelText(const std::string& path);
// The text up to its first line end.
std::string_view firstLineOf(std::string_view text);
// The words of a text, split at blanks, tabs and line ends.
std::vector<std::string> wordsOf(std::string_view text);

}  // namespace quintava
