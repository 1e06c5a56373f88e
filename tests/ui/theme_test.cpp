// At eight colours every text colour of the theme must read on its background.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "ui/help_colors.h"
#include "ui/theme.h"

namespace quintava {
namespace {

using finalcut::FColor;

// Relative luminance of the eight colours as the VGA palette shows them, in the framework's order
// (black, blue, green, cyan, red, magenta, brown, grey); a brighter colour is shown as its dark one.
double luminance(FColor c) {
  // Turns one 0 to 255 channel value into linear light, since the luminance weights below hold
  // only for linear values. The curve is far from proportional: 0 gives 0, 85 gives about 0.091
  // and 170 gives about 0.402.
  const auto channel = [](int v) {
    const double s = v / 255.0;
    // Near black the curve is a straight line; above the threshold it is a power function.
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  // The colour's value picks the row, so the rows must stay in the framework's order: blue is row
  // 1 and red is row 4. Brown is the one row with a half-strength channel, green at 85.
  static const std::array<std::array<int, 3>, 8> rgb{{{0, 0, 0}, {0, 0, 170}, {0, 170, 0}, {0, 170, 170},
                                                      {170, 0, 0}, {170, 0, 170}, {170, 85, 0}, {170, 170, 170}}};
  // The remainder folds a bright colour onto its dark one (9 becomes 1, 15 becomes 7) and keeps
  // the index inside the table.
  const auto& [r, g, b] = rgb[static_cast<std::size_t>(c) % 8];
  // The weights add up to 1, so grey comes out at its channel value, about 0.402. Green counts
  // most and blue least: about 0.287 against 0.029.
  return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

// Contrast ratio of two colours, the same whichever is the text. Equal colours give 1; grey on
// black gives about 0.452 / 0.05 = 9.0, the highest this palette reaches.
double contrast(FColor a, FColor b) {
  const double la = luminance(a), lb = luminance(b);
  // The lighter colour goes on top, so the ratio is at least 1. The added 0.05 also keeps the
  // divisor above zero when one colour is black.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Lowest ratio accepted. Grey on red passes at about 3.3, while black on red and grey on magenta
// fail at about 2.7.
constexpr double kReadable = 3.0;

TEST(EightColourTheme, EveryTextColourReadsOnItsBackground) {
  const EightColourTheme t;
  struct Pair {
    // Printed when the check fails, as the ratio alone does not tell which row it came from.
    const char* name;
    FColor fg, bg;
  };
  // Some rows pair a text colour with another element's background: the label emphasis is checked
  // on label_bg, and the button hot key on both the normal and the focused button, so one colour
  // has to read on both. A colour added to the theme is checked only once it has a row here.
  const Pair pairs[] = {
      {"term (desktop, labels above the status line)", t.term_fg, t.term_bg},
      {"list", t.list_fg, t.list_bg},
      {"selected list", t.selected_list_fg, t.selected_list_bg},
      {"current element focus", t.current_element_focus_fg, t.current_element_focus_bg},
      {"current element", t.current_element_fg, t.current_element_bg},
      {"incremental search", t.current_inc_search_element_fg, t.current_element_focus_bg},
      {"selected current element focus", t.selected_current_element_focus_fg, t.selected_current_element_focus_bg},
      {"selected current element", t.selected_current_element_fg, t.selected_current_element_bg},
      {"label", t.label_fg, t.label_bg},
      {"label inactive", t.label_inactive_fg, t.label_inactive_bg},
      {"label hot key", t.label_hotkey_fg, t.label_hotkey_bg},
      {"label emphasis", t.label_emphasis_fg, t.label_bg},
      {"label ellipsis", t.label_ellipsis_fg, t.label_bg},
      {"input focus", t.inputfield_active_focus_fg, t.inputfield_active_focus_bg},
      {"input", t.inputfield_active_fg, t.inputfield_active_bg},
      {"input inactive", t.inputfield_inactive_fg, t.inputfield_inactive_bg},
      {"dialog", t.dialog_fg, t.dialog_bg},
      {"dialog emphasis", t.dialog_emphasis_fg, t.dialog_bg},
      {"dialog resize", t.dialog_resize_fg, t.dialog_bg},
      {"error box", t.error_box_fg, t.error_box_bg},
      {"error box emphasis", t.error_box_emphasis_fg, t.error_box_bg},
      {"tool tip", t.tooltip_fg, t.tooltip_bg},
      {"toggle focus", t.toggle_button_active_focus_fg, t.toggle_button_active_focus_bg},
      {"toggle", t.toggle_button_active_fg, t.toggle_button_active_bg},
      {"toggle inactive", t.toggle_button_inactive_fg, t.toggle_button_inactive_bg},
      {"button focus", t.button_active_focus_fg, t.button_active_focus_bg},
      {"button", t.button_active_fg, t.button_active_bg},
      {"button inactive", t.button_inactive_fg, t.button_inactive_bg},
      {"button hot key", t.button_hotkey_fg, t.button_active_bg},
      {"button hot key focus", t.button_hotkey_fg, t.button_active_focus_bg},
      {"title bar", t.titlebar_active_fg, t.titlebar_active_bg},
      {"title bar inactive", t.titlebar_inactive_fg, t.titlebar_inactive_bg},
      {"title bar button", t.titlebar_button_fg, t.titlebar_button_bg},
      {"title bar button focus", t.titlebar_button_focus_fg, t.titlebar_button_focus_bg},
      {"menu focus", t.menu_active_focus_fg, t.menu_active_focus_bg},
      {"menu", t.menu_active_fg, t.menu_active_bg},
      {"menu inactive", t.menu_inactive_fg, t.menu_inactive_bg},
      {"menu hot key", t.menu_hotkey_fg, t.menu_hotkey_bg},
      {"status line", t.statusbar_fg, t.statusbar_bg},
      {"status hot key", t.statusbar_hotkey_fg, t.statusbar_hotkey_bg},
      {"status separator", t.statusbar_separator_fg, t.statusbar_bg},
      {"status active", t.statusbar_active_fg, t.statusbar_active_bg},
      {"status active hot key", t.statusbar_active_hotkey_fg, t.statusbar_active_hotkey_bg},
      {"scroll bar", t.scrollbar_fg, t.scrollbar_bg},
      {"scroll bar button", t.scrollbar_button_fg, t.scrollbar_button_bg},
      {"scroll bar button inactive", t.scrollbar_button_inactive_fg, t.scrollbar_button_inactive_bg},
      {"progress bar", t.progressbar_fg, t.progressbar_bg},
  };
  // EXPECT rather than ASSERT, so one run reports every pair that falls short.
  for (const auto& p : pairs) EXPECT_GE(contrast(p.fg, p.bg), kReadable) << p.name;

  // The help colours are kept apart from the theme object, so they need their own table under the
  // same limit.
  const HelpColors& h = help_colors::kEight;
  const Pair help[] = {{"help frame", h.frameFg, h.frameBg},
                       {"help bars", h.barFg, h.barBg},
                       {"help text", h.textFg, h.textBg},
                       {"help reference", h.refFg, h.refBg},
                       {"help selected reference", h.selectedFg, h.selectedBg}};
  for (const auto& p : help) EXPECT_GE(contrast(p.fg, p.bg), kReadable) << p.name;
  // A reference is told from the text around it, and the selected one from the others.
  EXPECT_NE(h.refFg, h.textFg);
  // The backgrounds themselves must differ; a different selectedFg alone does not satisfy this.
  EXPECT_NE(h.selectedBg, h.refBg);
}

}  // namespace
}  // namespace quintava
