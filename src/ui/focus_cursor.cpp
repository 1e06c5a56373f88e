/*
 * Puts the focused widget's cursor where the widget keeps it and returns its window's drawing
 * area, or null when the widget or its window is hidden.
 */
#include "ui/focus_cursor.h"

namespace quintava {

using namespace finalcut;

FVTerm::FTermArea* placeCursorOnFocus() {
  FWidget* focus = FWidget::getFocusWidget();
  if (!focus || !focus->isShown()) return nullptr;
  FWidget* window = FWindow::getWindowWidget(focus);
  if (!window || !window->isShown()) return nullptr;
  if (!focus->hasVisibleCursor()) focus->setVisibleCursor();
  FPoint at = focus->getCursorPos();
  if (at.getX() < 1 || at.getY() < 1) at = FPoint{1, 1};
  if (!focus->setCursorPos(at)) return nullptr;
  return window->getVWin();
}

}  // namespace quintava
