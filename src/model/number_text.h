#pragma once
// Numbers as users type them and as program files hold them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quintava {

// Leading white space is skipped, one optional '+' or '-' is taken, then decimal digits up to the
// first other character. A text without digits reads as 0. The value wraps to 16 bits, so an
// absurdly long run of digits is defined behaviour rather than overflow.
std::int16_t readNumber(std::string_view text);

// "%2d": a blank before a single digit, the form in which delays are shown and stored.
std::string formatDelay(int value);

// "1 port", "2 ports": `count` with the word for one or for several.
std::string counted(std::size_t count, std::string_view one, std::string_view several);

}  // namespace quintava
