#pragma once
// One topic of a help file: its paragraphs and the cross references into its text.
#include <cstdint>
#include <string>
#include <vector>

namespace quintava {

struct HelpParagraph {
  std::string text;   // raw bytes as stored: no conversion, no terminator
  bool wrap = false;  // true: wrapped to the window; false: verbatim, one line per LF
};

struct HelpCrossRef {
  std::int32_t target = -1;  // context it leads to; -1 when the compiler could not resolve it
  std::int32_t offset = 0;   // 1-based position of its first byte in the topic's joined text
  std::uint8_t length = 0;   // bytes of highlighted text
};

struct HelpTopic {
  std::vector<HelpParagraph> paragraphs;
  std::vector<HelpCrossRef> crossRefs;  // in text order

  // All paragraph texts end to end, the text that cross-reference offsets count in.
  std::string joinedText() const;
};

bool operator==(const HelpParagraph& a, const HelpParagraph& b);
bool operator==(const HelpCrossRef& a, const HelpCrossRef& b);
bool operator==(const HelpTopic& a, const HelpTopic& b);

// What the window shows for a context that the file has no topic for: an empty line, then
// " No help available in this context."
const HelpTopic& noHelpTopic();

}  // namespace quintava
