#include "ui/message_box.h"

#include <algorithm>
#include <vector>

#include "help/help_glyphs.h"
#include "help/screen_lines.h"
#include "ui/help_context.h"
#include "ui/layout.h"
#include "ui/dialog.h"
#include "ui/close_codes.h"

namespace quintava {

namespace {
constexpr int kFrameWidth = 6, kFrameHeight = 5;  // around the text: frame, margins, title, button
constexpr int kShadowWidth = 2, kShadowHeight = 1;
constexpr int kLeastTextWidth = 34, kLeastTextRows = 4;
}  // namespace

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

void showMessage(finalcut::FWidget* parent, MessageKind kind, const std::vector<std::string>& message, bool centred) {
  const HelpContext where(HelpContext::forMessages());
  // The box, its shadow included, fits the desktop between the menu bar and the status line, so
  // that what holds the keys is always seen: long lines are wrapped, what is still too tall cut.
  const auto* desktop = parent->getRootWidget();
  const int roomWidth = static_cast<int>(desktop->getClientWidth()) - kFrameWidth - kShadowWidth;
  const int roomRows = static_cast<int>(desktop->getClientHeight()) - kFrameHeight - kShadowHeight;
  const std::vector<std::string> lines = fitLines(message, roomWidth, roomRows);
  int longest = 0;
  for (const auto& l : lines) longest = std::max(longest, helpTextWidth(l));
  // The box is 40 by 9 with room for four lines; it grows for longer texts.
  const int textWidth = std::min(std::max(kLeastTextWidth, longest), std::max(roomWidth, longest));
  const int textRows = std::max(kLeastTextRows, static_cast<int>(lines.size()));
  const int width = textWidth + kFrameWidth;
  const int height = textRows + kFrameHeight;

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
