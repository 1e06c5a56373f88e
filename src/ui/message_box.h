#pragma once
// The program's message boxes: "Error" for failures, "Confirm" for the success report, one O~K~
// button, each line centred unless asked otherwise.
#include <final/final.h>

#include <string>
#include <vector>

namespace quintava {

enum class MessageKind { Error, Confirm };

void showMessage(finalcut::FWidget* parent, MessageKind kind, const std::vector<std::string>& lines,
                 bool centred = true);

// Lines separated by '\n'; a text that ends in '\n' has an empty last line.
std::vector<std::string> linesOf(const std::string& text);

inline void showError(finalcut::FWidget* parent, const std::string& text, bool centred = true) {
  showMessage(parent, MessageKind::Error, linesOf(text), centred);
}
inline void showError(finalcut::FWidget* parent, const std::vector<std::string>& lines) {
  showMessage(parent, MessageKind::Error, lines);
}

}  // namespace quintava
