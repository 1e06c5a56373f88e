#include "ui/theme.h"

namespace quintava {

using finalcut::FColor;

void QuintavaTheme::setColorTheme() {
  finalcut::default16ColorTheme base;
  static_cast<finalcut::FWidgetColors&>(*this) = base;

  term_fg = FColor::LightGray;
  term_bg = FColor::Blue;

  dialog_fg = FColor::Black;
  dialog_bg = FColor::LightGray;
  dialog_emphasis_fg = FColor::White;
  titlebar_active_fg = FColor::White;
  titlebar_active_bg = FColor::LightGray;
  titlebar_inactive_fg = FColor::DarkGray;
  titlebar_inactive_bg = FColor::LightGray;

  label_fg = FColor::Black;
  label_bg = FColor::LightGray;
  label_hotkey_fg = FColor::Yellow;
  label_hotkey_bg = FColor::LightGray;
  label_inactive_fg = FColor::DarkGray;
  label_inactive_bg = FColor::LightGray;

  button_active_fg = FColor::Black;
  button_active_bg = FColor::Green;
  button_active_focus_fg = FColor::White;
  button_active_focus_bg = FColor::Green;
  button_hotkey_fg = FColor::Yellow;
  button_inactive_fg = FColor::DarkGray;
  button_inactive_bg = FColor::Green;

  toggle_button_active_fg = FColor::Black;
  toggle_button_active_bg = FColor::Cyan;
  toggle_button_active_focus_fg = FColor::White;
  toggle_button_active_focus_bg = FColor::Cyan;
  toggle_button_inactive_fg = FColor::DarkGray;
  toggle_button_inactive_bg = FColor::Cyan;

  inputfield_active_fg = FColor::White;
  inputfield_active_bg = FColor::Blue;
  inputfield_active_focus_fg = FColor::Yellow;
  inputfield_active_focus_bg = FColor::Blue;
  inputfield_inactive_fg = FColor::LightGray;
  inputfield_inactive_bg = FColor::Blue;

  menu_active_fg = FColor::Black;
  menu_active_bg = FColor::LightGray;
  menu_active_focus_fg = FColor::Black;
  menu_active_focus_bg = FColor::Green;
  menu_inactive_fg = FColor::DarkGray;
  menu_inactive_bg = FColor::LightGray;
  menu_hotkey_fg = FColor::Red;
  menu_hotkey_bg = FColor::LightGray;

  statusbar_fg = FColor::Black;
  statusbar_bg = FColor::LightGray;
  statusbar_hotkey_fg = FColor::Red;
  statusbar_hotkey_bg = FColor::LightGray;
  statusbar_separator_fg = FColor::Black;
  statusbar_active_fg = FColor::Black;
  statusbar_active_bg = FColor::Green;
  statusbar_active_hotkey_fg = FColor::Red;
  statusbar_active_hotkey_bg = FColor::Green;

  shadow_fg = FColor::DarkGray;
  shadow_bg = FColor::Black;
}

void installTheme() {
  if (finalcut::FVTerm::getFOutput()->getMaxColor() >= 16)
    finalcut::FWidget::setColorTheme<QuintavaTheme>();
}

}  // namespace quintava
