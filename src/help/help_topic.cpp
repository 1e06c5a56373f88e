/*
 * Joins a topic's paragraphs, compares topics by value and supplies the shared fallback topic.
 */
#include "help/help_topic.h"

namespace quintava {

std::string HelpTopic::joinedText() const {
  std::string text;
  for (const auto& paragraph : paragraphs) text += paragraph.text;
  return text;
}

bool operator==(const HelpParagraph& a, const HelpParagraph& b) {
  return a.wrap == b.wrap && a.text == b.text;
}

bool operator==(const HelpCrossRef& a, const HelpCrossRef& b) {
  return a.target == b.target && a.offset == b.offset && a.length == b.length;
}

bool operator==(const HelpTopic& a, const HelpTopic& b) {
  return a.paragraphs == b.paragraphs && a.crossRefs == b.crossRefs;
}

const HelpTopic& noHelpTopic() {
  // Built on the first call and kept until the program ends, so a viewport may store its address.
  static const HelpTopic topic{{{"\n No help available in this context.", false}}, {}};
  return topic;
}

}  // namespace quintava
