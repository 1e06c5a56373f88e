#include "dialogs/wait_box.h"

#include "ui/layout.h"

namespace quintava {

using namespace finalcut;

std::unique_ptr<Dialog> makeWaitBox(FWidget* parent) {
  auto box = std::make_unique<Dialog>("WAIT", parent, 40, 5);
  auto* text = new FLabel("   Serial communication...", box.get());  // owned by the box
  placeText(text, Bounds{4, 2, 36, 4});
  text->setAlignment(Align::Center);
  // Shown without a modal loop: the transfer holds the thread, so it must be on screen now.
  box->show();
  return box;
}

}  // namespace quintava
