#pragma once
// The program's colours: a blue desktop, grey menus and dialogs, green buttons.
#include <final/final.h>

namespace quintava {

class QuintavaTheme final : public finalcut::FWidgetColors {
 public:
  QuintavaTheme() { QuintavaTheme::setColorTheme(); }
  finalcut::FString getClassName() const override { return "QuintavaTheme"; }
  void setColorTheme() override;
};

// Installs these colours where the terminal has 16; with fewer the framework's own 8-colour
// and monochrome looks stay. Call after the application object and before any widget.
void installTheme();

}  // namespace quintava
