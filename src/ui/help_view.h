#pragma once
// The text area of the help window: draws a topic as laid out by HelpViewport, with its cross
// references highlighted, and turns keys and clicks into viewport moves. Keys it does not use
// (Esc, F1) are left for the window and the help hook.
#include <final/final.h>

#include <cstdint>
#include <functional>

#include "help/help_file.h"
#include "help/help_viewport.h"
#include "ui/sized_widget.h"

namespace quintava {

class HelpView : public SizedWidget {
 public:
  // The file must outlive the view.
  HelpView(finalcut::FWidget* parent, const HelpFile& file);

  void showTopic(std::int64_t context);
  const HelpViewport& viewport() const { return viewport_; }
  // Moves from outside the text, such as the window's scroll bars.
  void scrollLines(int lines);
  void scrollColumns(int columns);
  // Told after every move, so the scroll bars can follow.
  void setOnMove(std::function<void()> onMove) { onMove_ = std::move(onMove); }


 protected:
  void resized() override;  // the viewport follows the size
  void draw() override;
  void onKeyPress(finalcut::FKeyEvent* ev) override;
  void onMouseDown(finalcut::FMouseEvent* ev) override;
  void onWheel(finalcut::FWheelEvent* ev) override;

 private:
  void follow(std::int32_t target);
  void changed();  // after any move: the text is drawn again and the window told
  void placeCursor();

  const HelpFile& file_;
  HelpViewport viewport_{1, 1};
  std::function<void()> onMove_;
};

}  // namespace quintava
