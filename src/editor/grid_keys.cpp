/*
 * Builds the key line by appending whole keys in table order, and keeps room throughout for a gap
 * and the closing F1 word.
 */
#include "editor/grid_keys.h"

namespace quintava {

namespace {

// Most used first: a narrow line keeps these.
constexpr const char* kKeys[] = {
    "Space on/off", "0-9+- delay", "Shift+arrows choose", "^C copy", "^X cut", "^V paste", "Ins insert",
    "Del delete",   "E end here",  "AltBS undo",          "^Y redo", "Enter edit", "R run", "[ ] rotate",
    "Alt+arrows move", "O chosen steps", "N name", "Home/End first/last", "Esc close",
};
constexpr const char kGap[] = "  ";

}  // namespace

std::string gridKeyLine(std::size_t width) {
  std::string all;
  for (const char* key : kKeys) all += std::string(all.empty() ? "" : kGap) + key;
  // The gap takes 2 columns and "F1 help" or "F1 more" 7, so the first key, 12 long, needs a width
  // of 21.
  if (all.size() + sizeof kGap - 1 + 7 <= width) return all + kGap + "F1 help";
  std::string line;
  for (const char* key : kKeys) {
    const std::string next = line + (line.empty() ? "" : kGap) + key;
    if (next.size() + sizeof kGap - 1 + 7 > width) break;
    line = next;
  }
  return line + (line.empty() ? "" : kGap) + "F1 more";
}

}  // namespace quintava
