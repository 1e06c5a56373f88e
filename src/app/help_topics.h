#pragma once
// The help file's topic numbers (hcEditing, hcFiles, ...), written by the help compiler from
// help/quintava.txt when the help is built, so the program and its help cannot drift apart.
#include <cstdint>

namespace quintava::topics {
#include "help_topic_numbers.inc"
}  // namespace quintava::topics
