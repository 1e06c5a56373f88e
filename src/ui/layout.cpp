/*
 * Turns rectangles into setGeometry calls, with the top moved up one row and no size below one
 * cell.
 */
#include "ui/layout.h"

namespace quintava {

using finalcut::FPoint;
using finalcut::FSize;

namespace {
// A negative int cast to size_t would become a huge size, so an empty or inverted rectangle gives
// 1.
std::size_t cells(int n) { return static_cast<std::size_t>(n > 0 ? n : 1); }
}  // namespace

void placeText(finalcut::FWidget* w, const Bounds& r) {
  w->setGeometry(FPoint{r.left, r.top - 1}, FSize{cells(r.width()), cells(r.height())});
}

void placeInput(finalcut::FWidget* w, const Bounds& r) {
  w->setGeometry(FPoint{r.left, r.top - 1}, FSize{cells(r.width()), 1});
}

void placeButton(finalcut::FWidget* w, const Bounds& r) {
  // The last column of r is left to the shadow: width 10 gives a button 9 wide.
  w->setGeometry(FPoint{r.left, r.top - 1}, FSize{cells(r.width() - 1), 1});
}

finalcut::FButtonGroup* makeCluster(finalcut::FWidget* dialog, const Bounds& r) {
  auto* group = new finalcut::FButtonGroup(dialog);  // owned by the dialog
  group->unsetBorder();
  group->setGeometry(FPoint{r.left - 1, r.top - 2}, FSize{cells(r.width() + 2), cells(r.height() + 2)});
  return group;
}

void placeClusterItem(finalcut::FWidget* item, const Bounds& r, int k) {
  item->setGeometry(FPoint{1, 1 + k}, FSize{cells(r.width()), 1});
}

}  // namespace quintava
