#pragma once
// A topic cut into display lines for a given width, with each cross reference placed on the
// screen: everything the help window needs to draw, scroll and hit-test, without a screen.
#include <cstdint>
#include <string>
#include <vector>

#include "help/help_topic.h"

namespace quintava {

struct HelpLine {
  std::string bytes;  // what is shown: the bytes the line used, without trailing blanks
  int width = 0;      // display columns of bytes
};

struct PlacedCrossRef {
  int row = 0;     // 0-based display line
  int column = 0;  // 0-based display column where the highlight starts
  int width = 0;   // highlighted columns, on that row only
  std::int32_t target = -1;
};

struct HelpLayout {
  std::vector<HelpLine> lines;
  std::vector<PlacedCrossRef> crossRefs;  // in the topic's order
  int widestLine = 0;                     // the horizontal scroll range is this minus the width
};

// Wrapping paragraphs break at the last blank that fits, or hard in a word longer than the
// width; verbatim paragraphs keep one line per LF and are never wrapped, nor is anything when
// width <= 0. A reference cut across two lines is highlighted on its first line only.
HelpLayout layoutTopic(const HelpTopic& topic, int width);

}  // namespace quintava
