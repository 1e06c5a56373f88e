#pragma once
// How the bytes of help text appear on screen: UTF-8 where it is valid, and the code-page-437
// glyph in one column for every control byte and every byte that is not part of valid UTF-8
// (so a stored 0xFF is a no-break space and a tab is a single glyph).
#include <cstddef>
#include <string_view>
#include <vector>

namespace quintava {

struct HelpGlyph {
  char32_t shown = U' ';
  std::size_t byteCount = 1;  // bytes of text it stands for
  int width = 1;              // terminal columns: 0 for combining marks, 2 for wide characters
};

// The glyph that starts at pos, which must be inside bytes.
HelpGlyph decodeHelpGlyph(std::string_view bytes, std::size_t pos);

std::vector<HelpGlyph> decodeHelpText(std::string_view bytes);

int helpTextWidth(std::string_view bytes);

// Bytes of the longest start of text within `columns`, whole characters only (none when the first
// is wider than that).
std::size_t fittingBytes(std::string_view text, int columns);

// The blank bytes that a wrapped line may break at. 0xFF, the no-break space, is not one.
bool isHelpBlank(unsigned char byte);

}  // namespace quintava
