#include "help/help_layout.h"

#include <algorithm>
#include <string_view>

#include "help/help_glyphs.h"

namespace quintava {

namespace {

// Bytes the next line of a paragraph uses, starting at the front of rest.
std::size_t nextLineLength(std::string_view rest, bool wrap, int width) {
  auto lineFeed = rest.find('\n');
  auto candidate = lineFeed == std::string_view::npos ? rest : rest.substr(0, lineFeed + 1);
  if (!wrap || width <= 0) return candidate.size();
  auto fit = fittingBytes(candidate, width);
  if (fit == 0 || fit >= candidate.size()) return candidate.size();
  // Break after the last blank at or before the first byte that did not fit; that one blank is
  // used up, so further blanks start the next line.
  for (std::size_t m = fit; m >= 1; --m)
    if (isHelpBlank(static_cast<unsigned char>(candidate[m]))) return m + 1;
  return fit;
}

std::string_view withoutTrailingBlanks(std::string_view line) {
  while (!line.empty() && isHelpBlank(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
  return line;
}

}  // namespace

HelpLayout layoutTopic(const HelpTopic& topic, int width) {
  HelpLayout layout;
  const std::string text = topic.joinedText();
  std::vector<std::size_t> lineStarts;  // positions in text
  std::vector<std::size_t> lineEnds;

  std::size_t paragraphStart = 0;
  for (const auto& paragraph : topic.paragraphs) {
    std::string_view bytes(paragraph.text);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
      auto used = nextLineLength(bytes.substr(pos), paragraph.wrap, width);
      auto shown = withoutTrailingBlanks(bytes.substr(pos, used));
      HelpLine line{std::string(shown), helpTextWidth(shown)};
      layout.widestLine = std::max(layout.widestLine, line.width);
      layout.lines.push_back(std::move(line));
      lineStarts.push_back(paragraphStart + pos);
      lineEnds.push_back(paragraphStart + pos + used);
      pos += used;
    }
    paragraphStart += bytes.size();
  }

  for (const auto& ref : topic.crossRefs) {
    if (ref.offset < 1 || static_cast<std::size_t>(ref.offset) > text.size()) continue;
    const std::size_t first = static_cast<std::size_t>(ref.offset) - 1;
    // The first line whose end reaches the reference's first byte holds it.
    auto found = std::lower_bound(lineEnds.begin(), lineEnds.end(), first + 1);
    if (found == lineEnds.end()) continue;
    const auto row = static_cast<std::size_t>(found - lineEnds.begin());
    const std::size_t end = std::min(first + ref.length, lineEnds[row]);
    std::string_view all(text);
    layout.crossRefs.push_back({static_cast<int>(row),
                                helpTextWidth(all.substr(lineStarts[row], first - lineStarts[row])),
                                helpTextWidth(all.substr(first, end - first)), ref.target});
  }
  return layout;
}

}  // namespace quintava
