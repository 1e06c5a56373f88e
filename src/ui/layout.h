#pragma once
// Places controls by dialog rectangles: (left, top, right, bottom), relative to the dialog's
// outer corner, right and bottom exclusive. Each helper turns that into FINAL CUT's client-area
// coordinates so that every control lands on the same cells.
#include <final/final.h>

namespace quintava {

struct Bounds {
  int left, top, right, bottom;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

void placeText(finalcut::FWidget* w, const Bounds& r);    // labels and static texts
void placeInput(finalcut::FWidget* w, const Bounds& r);   // one-line inputs
void placeButton(finalcut::FWidget* w, const Bounds& r);  // buttons, their shadow included in r

// A borderless group of check boxes or radio buttons, one column, an item per row of r.
finalcut::FButtonGroup* makeCluster(finalcut::FWidget* dialog, const Bounds& r);
// Positions the k-th item (0-based) of a cluster made by makeCluster.
void placeClusterItem(finalcut::FWidget* item, const Bounds& clusterRect, int k);

}  // namespace quintava
