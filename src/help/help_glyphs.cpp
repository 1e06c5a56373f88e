/*
 * Splits help text into glyphs and measures it in terminal columns. decodeHelpGlyph reads one
 * glyph at a byte position, trying utf8proc first and the table second; the functions that walk a
 * string step by the byteCount it reports. That count is at least 1, so each walk moves forward
 * and ends.
 */
#include "help/help_glyphs.h"

#include <array>
#include <utf8proc.h>

namespace quintava {

namespace {

// Code page 437, the glyph of every byte. 0x20..0x7E are ASCII and never looked up.
constexpr std::array<char32_t, 256> kCodePage437 = [] {
  // Bytes 0x00 to 0x1F come from low, byte 0x80 + i from high[i]. 0x7F belongs to neither array
  // nor to the ASCII loop, so it is set by itself.
  std::array<char32_t, 256> table{};
  constexpr char32_t low[32] = {
      U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
      U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
      U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
      U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};
  constexpr char32_t high[128] = {
      0xC7,   0xFC,   0xE9,   0xE2,   0xE4,   0xE0,   0xE5,   0xE7,   0xEA,   0xEB,   0xE8,
      0xEF,   0xEE,   0xEC,   0xC4,   0xC5,   0xC9,   0xE6,   0xC6,   0xF4,   0xF6,   0xF2,
      0xFB,   0xF9,   0xFF,   0xD6,   0xDC,   0xA2,   0xA3,   0xA5,   0x20A7, 0x0192, 0xE1,
      0xED,   0xF3,   0xFA,   0xF1,   0xD1,   0xAA,   0xBA,   0xBF,   0x2310, 0xAC,   0xBD,
      0xBC,   0xA1,   0xAB,   0xBB,   0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
      0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
      0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
      0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
      0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
      0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
      0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
  for (int i = 0; i < 32; ++i) table[i] = low[i];
  for (int i = 0x20; i < 0x7F; ++i) table[i] = static_cast<char32_t>(i);
  table[0x7F] = U'\u2302';
  for (int i = 0; i < 128; ++i) table[0x80 + i] = high[i];
  return table;
}();

// Valid UTF-8 can still encode a control code, and those must reach the table too. The bytes C2 85
// decode to 0x85, are refused here, and come out as two glyphs, one per byte.
bool isControl(utf8proc_int32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
}

}  // namespace

HelpGlyph decodeHelpGlyph(std::string_view bytes, std::size_t pos) {
  const auto* data = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data()) + pos;
  utf8proc_int32_t codePoint = -1;
  // The length passed is what is left from pos, so a sequence cut off by the end of the text
  // counts as broken.
  auto used = utf8proc_iterate(data, static_cast<utf8proc_ssize_t>(bytes.size() - pos), &codePoint);
  if (used > 0 && codePoint >= 0 && !isControl(codePoint))
    return {static_cast<char32_t>(codePoint), static_cast<std::size_t>(used), utf8proc_charwidth(codePoint)};
  // One byte at a time: a broken sequence shows its bytes, not a single replacement.
  return {kCodePage437[*data], 1, 1};
}

std::vector<HelpGlyph> decodeHelpText(std::string_view bytes) {
  std::vector<HelpGlyph> glyphs;
  // A glyph uses one byte or more, so the byte count is an upper bound on the glyphs.
  glyphs.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size(); pos += glyphs.back().byteCount)
    glyphs.push_back(decodeHelpGlyph(bytes, pos));
  return glyphs;
}

int helpTextWidth(std::string_view bytes) {
  int width = 0;
  for (const auto& glyph : decodeHelpText(bytes)) width += glyph.width;
  return width;
}

// UTF-8 lead and continuation bytes are all 0x80 or above, so testing a single byte cannot match
// inside a multi-byte character.
bool isHelpBlank(unsigned char byte) {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v' || byte == '\f';
}

std::size_t fittingBytes(std::string_view text, int columns) {
  std::size_t bytes = 0;
  int used = 0;
  while (bytes < text.size()) {
    const HelpGlyph glyph = decodeHelpGlyph(text, bytes);
    // With 3 columns, two narrow characters and then a wide one, used is 2 and 2 + 2 exceeds 3, so
    // the first two are taken. A combining mark has width 0 and still joins a full line.
    if (used + glyph.width > columns) break;
    used += glyph.width;
    bytes += glyph.byteCount;
  }
  return bytes;
}

}  // namespace quintava
