#pragma once
// Reading the step editor off the screen: which output boxes are checked and what the delay
// line holds, as a person would read them.
#include <string>

#include "quintava_session.h"

namespace quintava::e2e {

// Eight characters, '1' for a checked " out k" box, from out 1 to out 8.
inline std::string checkedOutputs(Terminal& t) {
  std::string marks;
  for (int k = 1; k <= 8; ++k) marks += t.contains("[×]  out " + std::to_string(k)) ? '1' : '0';
  return marks;
}

// The delay line's text: the line starts a column right of its "Delay:" label, one row below, and
// draws its text after a blank of its own. Trailing blanks are dropped.
inline std::string delayField(Terminal& t) {
  const auto label = t.find("Delay:");
  if (!label) return "<no Delay: label>";
  std::string text;
  for (int x = label->first + 2; x < label->first + 6; ++x) text += t.cell(x, label->second + 1).text;
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// The start-up directory of a session: a port configuration so that no port dialog comes first.
inline void preparePort(const std::filesystem::path& dir) {
  writeFile(dir / "quintava.cfg", "Serialport: COM1");
}

}  // namespace quintava::e2e
