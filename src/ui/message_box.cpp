#include "ui/message_box.h"

#include <algorithm>
#include <vector>

#include "ui/help_context.h"
#include "ui/layout.h"
#include "ui/dialog.h"
#include "ui/close_codes.h"

namespace quintava {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  for (;;) {
    const auto end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

void showMessage(finalcut::FWidget* parent, MessageKind kind, const std::vector<std::string>& lines, bool centred) {
  const HelpContext where(HelpContext::forMessages());
  std::size_t longest = 0;
  for (const auto& l : lines) longest = std::max(longest, l.size());
  // The box is 40 by 9 with room for four lines; it grows for longer texts.
  const int textWidth = std::max(34, static_cast<int>(longest));
  const int textRows = std::max(4, static_cast<int>(lines.size()));
  const int width = textWidth + 6;
  const int height = textRows + 5;

  Dialog box(kind == MessageKind::Error ? "Error" : "Confirm", parent, width, height);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto* label = new finalcut::FLabel(finalcut::FString{lines[i]}, &box);  // owned by the box
    placeText(label, Bounds{3, 2 + static_cast<int>(i), 3 + textWidth, 3 + static_cast<int>(i)});
    if (centred) label->setAlignment(finalcut::Align::Center);
  }
  const int left = (width - 10) / 2;
  box.addButton("O&K", Bounds{left, height - 3, left + 10, height - 1}, cmOK, true);
  box.execute();
}

}  // namespace quintava
