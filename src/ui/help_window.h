#pragma once
// The help window: 50 by 18, centred, titled "Help", in front of everything on the screen, with the
// topic's text in a 46 by 16 area and scroll bars in the right and bottom edges of its frame.
// Esc closes it; keys for the text go to its HelpView.
#include <final/final.h>

#include <cstdint>

#include "help/help_file.h"
#include "ui/dialog.h"

namespace quintava {

class HelpView;

class HelpWindow : public Dialog {
 public:
  static constexpr int kWidth = 50;
  static constexpr int kHeight = 18;

  // The file must outlive the window.
  HelpWindow(finalcut::FWidget* parent, const HelpFile& file, std::int64_t context);

 protected:
  void draw() override;
  void onMouseDown(finalcut::FMouseEvent* ev) override;

 private:
  void drawScrollBars();
  HelpView* view_;  // owned by the window, as its child
};

}  // namespace quintava
