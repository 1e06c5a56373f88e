#include "ui/theme.h"

namespace quintava {

using finalcut::FColor;

// Each text colour on its background reads with a contrast of at least 3:1 on the usual VGA
// palette; inactive items are blue on grey (grey's other neighbours vanish at eight colours).
void EightColourTheme::setColorTheme() {
  finalcut::default8ColorTheme base;
  static_cast<finalcut::FWidgetColors&>(*this) = base;

  term_fg = FColor::LightGray;  // the desktop pattern and the labels above the status line
  term_bg = FColor::Blue;

  current_element_focus_fg = FColor::Black;
  current_element_focus_bg = FColor::Cyan;
  current_inc_search_element_fg = FColor::Blue;
  selected_current_element_focus_fg = FColor::Blue;
  selected_current_element_focus_bg = FColor::Cyan;

  label_inactive_fg = FColor::Blue;
  toggle_button_inactive_fg = FColor::Blue;
  menu_inactive_fg = FColor::Blue;
  scrollbar_button_inactive_fg = FColor::Blue;

  button_inactive_fg = FColor::Cyan;
  button_inactive_bg = FColor::Blue;

  statusbar_active_hotkey_fg = FColor::Brown;
}

namespace {

// The framework learns the colours from terminfo; without colour it must believe there are none, in
// its terminal data, in what it writes, and in what its widgets ask.
void forgetColours() {
  finalcut::FTermcap::max_color = 1;
  // Erasing fills with the background colour, never with reverse: blanks are written as blanks.
  finalcut::FTermcap::background_color_erase = false;
  finalcut::FTermData::getInstance().setMonochron(true);
  auto& attributes = finalcut::FOptiAttr::getInstance();
  attributes.setMaxColor(1);
  attributes.initialize();
}

}  // namespace

bool monochrome() { return finalcut::FVTerm::getFOutput()->isMonochron(); }

bool eightColours() { return finalcut::FVTerm::getFOutput()->getMaxColor() < 16; }

void installTheme(const ScreenOptions& options) {
  if (options.monochrome) forgetColours();
  // The monochrome look is the framework's for a terminal of fewer than eight colours, whatever
  // colours the terminal has (its attributes follow the eight-colour theme's pairs).
  if (monochrome()) finalcut::FWidget::setColorTheme<finalcut::default8ColorTheme>();
  else if (eightColours()) finalcut::FWidget::setColorTheme<EightColourTheme>();
}

void setMarks(const Marks& marks) {
  finalcut::FVTermAttribute::setBold(marks.bold);
  finalcut::FVTermAttribute::setUnderline(marks.underline);
  finalcut::FVTermAttribute::setReverse(marks.reverse);
}

}  // namespace quintava
