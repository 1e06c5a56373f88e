/*
 * Copies a name sequence by sequence and writes the bytes that may not pass as hex escapes. One
 * loop serves both public functions; they differ only in whether valid control characters are
 * escaped too.
 */
#include "files/name_text.h"

#include <algorithm>
#include <cstdio>

namespace quintava {

namespace {

// The length of the valid UTF-8 sequence at the start of `s`, or 0.
std::size_t utf8Length(std::string_view s) {
  // Reads s[0] unchecked, so the caller must pass at least one byte.
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = b(0);
  // C0 and C1 could only begin overlong forms, and lead bytes past F4 would exceed U+10FFFF, so
  // these get 0, as does a stray continuation byte.
  std::size_t n = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                  : lead >= 0xF0 && lead <= 0xF4   ? 4
                                                                   : 0;
  if (n == 0 || s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i)
    if ((b(i) & 0xC0) != 0x80) return 0;
  // No overlong forms, no surrogates, nothing past U+10FFFF.
  if (n == 3 && ((lead == 0xE0 && b(1) < 0xA0) || (lead == 0xED && b(1) > 0x9F))) return 0;
  if (n == 4 && ((lead == 0xF0 && b(1) < 0x90) || (lead == 0xF4 && b(1) > 0x8F))) return 0;
  return n;
}

std::string escape(std::string_view text, bool controls) {
  std::string out;
  char hex[8];
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text.front());
    const std::size_t n = utf8Length(text);
    // C1 controls (U+0080..U+009F) act on some terminals as ESC does.
    const bool control = (n == 1 && (c < 0x20 || c == 0x7F)) || (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0);
    if (n == 0 || (controls && control)) {
      // An invalid sequence costs one byte only, and the next byte is judged afresh: E2 41 becomes
      // "\xE2A". A two-byte control is escaped whole: C2 9B becomes "\xC2\x9B".
      for (std::size_t i = 0; i < std::max<std::size_t>(n, 1); ++i) {
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[i]));
        out += hex;
      }
      text.remove_prefix(std::max<std::size_t>(n, 1));
      continue;
    }
    out.append(text.substr(0, n));
    text.remove_prefix(n);
  }
  return out;
}

}  // namespace

std::string validUtf8Text(std::string_view text) { return escape(text, false); }
std::string printableText(std::string_view text) { return escape(text, true); }

}  // namespace quintava
