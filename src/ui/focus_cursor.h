#pragma once
// The terminal's own cursor stands on the focused item, visible: a braille display or a screen
// reader follows the cursor, not colour. The framework shows it only for widgets that ask for it
// (line edits, check boxes, radio buttons) where the terminal can hide it, and hides it over
// buttons, menu items and lists; here every focused widget asks.
#include <final/final.h>

namespace quintava {

// The focused widget's cursor made visible where the widget puts it (its hot key, its current row),
// else on its first cell. Returns the area of its window, whose cursor the terminal is to show
// (FVTerm::updateVTermCursor), or null when nothing has the focus.
finalcut::FVTerm::FTermArea* placeCursorOnFocus();

}  // namespace quintava
