#pragma once
// Writes a help file in the 32-bit width: header, the topics back to back in the given order,
// then the index, exactly as the help compiler lays a file out.
#include <cstdint>
#include <string>
#include <vector>

#include "help/help_topic.h"

namespace quintava {

struct HelpContents {
  std::vector<HelpTopic> topics;        // in file order
  std::vector<std::int32_t> indexTopic; // entry c: number of the topic for context c, or -1
};

std::string writeHelpFile(const HelpContents& contents);

}  // namespace quintava
