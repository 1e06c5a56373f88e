#include <array>
#include <string_view>

#include "app/controller_app.h"
#include "model/version.h"
#include "ui/close_codes.h"
#include "ui/layout.h"
#include "ui/dialog.h"
#include "ui/help_context.h"

namespace quintava {

namespace {

struct AboutLine {
  Bounds place;
  std::string_view text;
};

// Who made the program and what it is for, each line within its place in the box.
constexpr std::array<AboutLine, 7> kAboutLines{{
    {{16, 4, 30, 5}, "A program for"},
    {{8, 5, 38, 6}, "eight-output step controllers"},
    {{9, 7, 30, 8}, "Written by Quintava,"},
    {{17, 8, 30, 9}, "a small team."},
    {{7, 10, 35, 11}, "Edits, files, writes and"},
    {{7, 11, 35, 12}, "reads step programs over"},
    {{6, 12, 36, 13}, "a serial line at 2400 baud."},
}};

constexpr bool allLinesFit() {
  for (const auto& line : kAboutLines)
    if (line.text.size() > static_cast<std::size_t>(line.place.right - line.place.left)) return false;
  return true;
}
static_assert(allLinesFit(), "an About line is wider than its place");

constexpr Bounds kTitlePlace{11, 2, 30, 3};
constexpr int kInnerLeft = 2, kInnerRight = 37;  // the box's inside, where lines are centred
static_assert(std::string_view(kProgramTitle).size() <= static_cast<std::size_t>(kTitlePlace.right - kTitlePlace.left));

}  // namespace

void TControllerApp::showAboutBox() {
  const HelpContext where(kAboutHelpContext);
  Dialog box("About", this, 39, 18);
  // Each line centred across the box, on its row.
  const auto centred = [&box](const finalcut::FString& text, int row) {
    auto* label = new finalcut::FLabel(text, &box);  // children are owned by the box
    placeText(label, Bounds{kInnerLeft, row, kInnerRight, row + 1});
    label->setAlignment(finalcut::Align::Center);
  };
  centred(kProgramTitle, kTitlePlace.top);
  for (const auto& line : kAboutLines) centred(finalcut::FString{std::string(line.text)}, line.place.top);
  box.addButton("O&K", Bounds{11, 15, 27, 17}, cmOK, true);
  box.execute();  // Enter, Esc or O~K~; which one closed it does not matter
}

}  // namespace quintava
