#include "ui/line_drawing_set.h"

#include <array>
#include <cstring>
#include <iterator>

namespace quintava {

using namespace finalcut;

namespace {

// The glyphs the set has, by their names in it, and the bytes each saves (its UTF-8 less one).
struct InTheSet {
  wchar_t glyph;
  char name;
  int saves;
};
constexpr InTheSet kGlyphs[] = {
    {L'\u2592', 'a', 2}, {L'\u2500', 'q', 2}, {L'\u2502', 'x', 2}, {L'\u250C', 'l', 2}, {L'\u2510', 'k', 2},
    {L'\u2514', 'm', 2}, {L'\u2518', 'j', 2}, {L'\u251C', 't', 2}, {L'\u2524', 'u', 2}, {L'\u252C', 'w', 2},
    {L'\u2534', 'v', 2}, {L'\u253C', 'n', 2}, {L'\u00B7', '~', 1},
};
constexpr int kSwitchCost = 6;  // into the set and out of it again
constexpr char kShade = 'a';

const InTheSet* entryFor(wchar_t glyph) {
  for (const InTheSet& g : kGlyphs)
    if (g.glyph == glyph) return &g;
  return nullptr;
}

// The terminal's pairs when it takes UTF-8 and can switch to its set, else none.
const std::string& terminalPairs() {
  static const std::string pairs = [] {
    const auto out = FVTerm::getFOutput();
    if (!out || out->getEncoding() != Encoding::UTF8) return std::string{};
    // The Linux console in UTF-8 takes no character set switch: it keeps the glyphs in UTF-8.
    if (FTermData::getInstance().isTermType(FTermType::linux_con)) return std::string{};
    const char* enter = TCAP(t_enter_alt_charset_mode);
    const char* exit = TCAP(t_exit_alt_charset_mode);
    const char* acs = TCAP(t_acs_chars);
    return enter && exit && acs ? std::string{acs} : std::string{};
  }();
  return pairs;
}

// The terminal's byte for each glyph of kGlyphs, 0 where it has none: worked out once.
const std::array<char, std::size(kGlyphs)>& terminalBytes() {
  static const auto bytes = [] {
    std::array<char, std::size(kGlyphs)> b{};
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = LineDrawingSet::byteFor(kGlyphs[i].glyph, terminalPairs());
    return b;
  }();
  return bytes;
}

char terminalByteFor(const InTheSet& g) { return terminalBytes()[static_cast<std::size_t>(&g - kGlyphs)]; }

}  // namespace

char LineDrawingSet::byteFor(wchar_t glyph, const std::string& pairs) {
  const InTheSet* g = entryFor(glyph);
  if (!g) return 0;
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
    if (pairs[i] == g->name) return pairs[i + 1] == g->name ? g->name : 0;
  return 0;
}

std::vector<bool> LineDrawingSet::worthSending(const std::vector<int>& savings) {
  std::vector<bool> worth(savings.size(), false);
  for (std::size_t x = 0; x < savings.size();) {
    if (savings[x] <= 0) {
      ++x;
      continue;
    }
    // From a glyph to the last glyph before a cell that cannot go in the set.
    std::size_t end = x, next = x;
    int saved = 0;
    for (; next < savings.size() && (savings[next] > 0 || savings[next] == kNotSent || savings[next] == kBlank); ++next)
      if (savings[next] > 0) saved += savings[next], end = next + 1;
    if (saved > kSwitchCost)
      for (std::size_t i = x; i < end; ++i) worth[i] = savings[i] != kNotSent;
    x = next;
  }
  return worth;
}

void LineDrawingSet::swapIn(Area& screen) {
  swapped_.clear();
  const std::string& pairs = terminalPairs();
  if (!screen.data || !screen.changes || pairs.empty()) return;
  const auto w = static_cast<std::size_t>(screen.width);
  // The pending cells in the order the update sends them, and what each saves in the set.
  at_.clear();
  savings_.clear();
  for (int y = 0; y < screen.height; ++y) {
    const auto& change = screen.changes[y];
    if (change.xmin > change.xmax || change.xmin >= w) continue;
    const std::size_t from = change.xmin, to = std::min<std::size_t>(change.xmax, w - 1);
    const std::size_t line = static_cast<std::size_t>(y) * w;
    for (std::size_t x = from; x <= to; ++x) {
      const FChar& c = screen.data[line + x];
      const InTheSet* g = c.ch[1] == L'\0' && !c.attr.bit.alt_charset ? entryFor(c.ch[0]) : nullptr;
      // The shade goes wherever it stands (it comes in long runs, the last column too); the other
      // glyphs and blanks not in the last two columns, where the framework's output of the last
      // cell loses its place after the set.
      const bool shade = g && g->name == kShade;
      const bool lastColumns = x + 2 >= w && !shade;
      int saving = 0;
      if (c.attr.bit.no_changes) saving = kNotSent;
      else if (lastColumns) saving = 0;
      else if (g && terminalByteFor(*g)) saving = shade ? kSwitchCost + 1 : g->saves;
      else if (c.ch[0] == L' ' && c.ch[1] == L'\0' && !c.attr.bit.alt_charset) saving = kBlank;
      at_.push_back(line + x);
      savings_.push_back(saving);
    }
  }
  const std::vector<bool> worth = worthSending(savings_);
  for (std::size_t i = 0; i < at_.size(); ++i) {
    if (!worth[i]) continue;
    FChar& c = screen.data[at_[i]];
    swapped_.push_back({at_[i], c.ch[0]});
    if (c.ch[0] != L' ') c.ch[0] = static_cast<wchar_t>(terminalByteFor(*entryFor(c.ch[0])));
    c.attr.bit.alt_charset = true;
  }
}

void LineDrawingSet::swapBack(Area& screen) {
  if (!screen.data) return;
  for (const Swapped& s : swapped_) {
    screen.data[s.at].ch[0] = s.glyph;
    screen.data[s.at].attr.bit.alt_charset = false;
  }
  swapped_.clear();
}

}  // namespace quintava
