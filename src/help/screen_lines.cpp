#include "help/screen_lines.h"

#include <algorithm>
#include <string_view>

#include "help/help_glyphs.h"

namespace quintava {

namespace {

// Bytes of the longest start of text within `columns`, whole characters, at least one of them.
std::size_t fittingAtLeastOne(std::string_view text, int columns) {
  const std::size_t bytes = fittingBytes(text, columns);
  return bytes > 0 || text.empty() ? bytes : decodeHelpGlyph(text, 0).byteCount;
}

std::string_view withoutBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Where the next piece of `rest` (longer than `columns`) ends, and where the one after it starts.
std::pair<std::size_t, std::size_t> nextBreak(std::string_view rest, int columns) {
  const std::size_t fit = fittingAtLeastOne(rest, columns);
  // A blank right after what fits counts: everything before it fits.
  const std::size_t blank = rest.substr(0, fit + 1).find_last_of(' ');
  if (blank != std::string_view::npos && blank > 0) {
    const std::size_t word = rest.find_first_not_of(' ', blank);
    if (word == std::string_view::npos) return {blank, rest.size()};  // only blanks follow
    const std::size_t wordEnd = std::min(rest.find(' ', word), rest.size());
    // The next word moves to the next line unless no line could hold it.
    if (helpTextWidth(rest.substr(word, wordEnd - word)) <= columns) return {blank, word};
  }
  const std::size_t wordStart = blank == std::string_view::npos ? 0 : blank + 1;
  const std::size_t slash = rest.substr(0, fit).find_last_of('/');
  if (slash != std::string_view::npos && slash > wordStart) return {slash + 1, slash + 1};
  return {fit, fit};
}

}  // namespace

std::vector<std::string> fitLines(const std::vector<std::string>& lines, int columns, int rows) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  std::vector<std::string> fitted;
  for (const std::string& line : lines) {
    std::string_view rest(line);
    if (helpTextWidth(rest) <= columns) {
      fitted.push_back(line);
      continue;
    }
    while (!rest.empty() && helpTextWidth(rest) > columns) {
      const auto [end, next] = nextBreak(rest, columns);
      // Blanks before a word that needs a line of its own make no line.
      if (const auto piece = withoutBlanks(rest.substr(0, end)); !piece.empty()) fitted.emplace_back(piece);
      rest.remove_prefix(next);
    }
    if (!withoutBlanks(rest).empty()) fitted.emplace_back(withoutBlanks(rest));
  }
  if (fitted.size() > static_cast<std::size_t>(rows)) {
    fitted.resize(static_cast<std::size_t>(rows));
    fitted.back() = kCutLines;
  }
  return fitted;
}

}  // namespace quintava
