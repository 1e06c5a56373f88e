#pragma once
// The program's colours and, without colour, its marks. With 16 colours or more the framework's own
// theme stays; with eight the pairs below, each readable (the framework's put black on dark blue);
// without colour (terminfo below eight, or NO_COLOR) the framework's monochrome look, which marks
// focus and choice by reverse, bold and underline, and the marks below for views that draw cells.
#include <final/final.h>

#include "ui/screen_options.h"

namespace quintava {

class EightColourTheme final : public finalcut::FWidgetColors {
 public:
  EightColourTheme() { EightColourTheme::setColorTheme(); }
  finalcut::FString getClassName() const override { return "EightColourTheme"; }
  void setColorTheme() override;
};

// The terminal's colours decide, NO_COLOR forces the monochrome look. Call once the terminal is set
// up (Application::initTerminal) and before any widget: widgets copy the colours when made.
void installTheme(const ScreenOptions& options);

// True when nothing is told apart by colour: what is focused or chosen needs an attribute.
bool monochrome();
// Fewer than 16 colours: the colours of the eight-colour pairs are the ones that show.
bool eightColours();

// Attributes that mark a cell without colour. The cells that are on are already reversed, so a
// view's cursor and its chosen run are told by bold and underline, which show on either.
struct Marks {
  bool bold = false, underline = false, reverse = false;
};
inline constexpr Marks kCursorMark{true, true, false};   // the cell or step the cursor stands on
inline constexpr Marks kChosenMark{false, true, false};  // a chosen run of steps
inline constexpr Marks kFocusMark{false, false, true};   // a focused item of a view's own drawing
inline constexpr Marks kNoMark{};
// Sets the print attributes to exactly `marks` (the next print() uses them).
void setMarks(const Marks& marks);

}  // namespace quintava
