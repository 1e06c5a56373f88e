#pragma once
// The program's message boxes: "Error" for failures, "Confirm" for the success report, one O~K~
// button, each line centred unless asked otherwise.
#include <final/final.h>

#include <string>

namespace quintava {

enum class MessageKind { Error, Confirm };

// Lines are separated by '\n'; a text that ends in '\n' has an empty last line.
void showMessage(finalcut::FWidget* parent, MessageKind kind, const std::string& text, bool centred = true);

inline void showError(finalcut::FWidget* parent, const std::string& text, bool centred = true) {
  showMessage(parent, MessageKind::Error, text, centred);
}

}  // namespace quintava
