/*
 * Swaps the pending shade cells of a screen area for 'a' with the alt_charset bit set, and back.
 * swapIn keeps the index of each cell it changes and swapBack restores just those, so both need
 * the same area at the same size.
 */
#include "ui/line_drawing_shade.h"


namespace quintava {

using namespace finalcut;

namespace {

constexpr wchar_t kShadeInLineDrawing = L'a';

bool isShade(const FChar& c) {
  // A cell with a second character is left out, as is one already in the set, whose bit swapBack
  // would clear.
  return c.ch[0] == static_cast<wchar_t>(UniChar::MediumShade) && c.ch[1] == L'\0' && !c.attr.bit.alt_charset;
}

}  // namespace

bool LineDrawingShade::available() {
  const auto out = FVTerm::getFOutput();
  if (!out || out->getEncoding() != Encoding::UTF8) return false;
  // The Linux console in UTF-8 takes no character set switch: it keeps the shade in UTF-8.
  if (FTermData::getInstance().isTermType(FTermType::linux_con)) return false;
  const char* enter = TCAP(t_enter_alt_charset_mode);
  const char* exit = TCAP(t_exit_alt_charset_mode);
  const char* pairs = TCAP(t_acs_chars);  // the terminal's line-drawing set: name, then its byte
  if (!enter || !exit || !pairs) return false;
  // Steps pair by pair: "qqaa" gives true at the second pair, "a1" false, because swapIn writes
  // 'a' itself.
  for (std::size_t i = 0; pairs[i] != '\0' && pairs[i + 1] != '\0'; i += 2)
    if (pairs[i] == kShadeInLineDrawing) return pairs[i + 1] == kShadeInLineDrawing;
  return false;
}

void LineDrawingShade::swapIn(Area& screen) {
  // swapBack must have run since the last swapIn, or the indexes it needs are lost here.
  swapped_.clear();
  if (!screen.data || !screen.changes || !available()) return;
  const auto w = static_cast<std::size_t>(screen.width);
  for (int y = 0; y < screen.height; ++y) {
    const auto& change = screen.changes[y];
    // xmin above xmax marks a line without changes.
    if (change.xmin > change.xmax) continue;
    for (std::size_t x = change.xmin; x <= change.xmax && x < w; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * w + x;
      FChar& cell = screen.data[at];
      if (!isShade(cell)) continue;
      cell.ch[0] = kShadeInLineDrawing;
      cell.attr.bit.alt_charset = true;
      swapped_.push_back(at);
    }
  }
}

void LineDrawingShade::swapBack(Area& screen) {
  if (!screen.data) return;
  for (std::size_t at : swapped_) {
    screen.data[at].ch[0] = static_cast<wchar_t>(UniChar::MediumShade);
    screen.data[at].attr.bit.alt_charset = false;
  }
  swapped_.clear();
}

}  // namespace quintava
