#include "dialogs/serial_port_dialog.h"

#include "ui/close_codes.h"
#include "ui/layout.h"
#include "ui/controls.h"

namespace quintava {

using namespace finalcut;

BoundDialog makeSerialPortDialog(FWidget* parent, int count, PortDialogData& data) {
  auto dialog = std::make_unique<Dialog>("Serialport", parent, 22, count + 7);
  const Bounds rect{5, 3, 17, count + 3};
  auto* group = makeCluster(dialog.get(), rect);
  const char* const items[] = {"COM 1", "COM 2", "COM 3", "COM 4"};
  for (int k = 0; k < 4; ++k) placeClusterItem(new RadioButton(items[k], group), rect, k);
  auto* label = new GroupLabel("Ports:", dialog.get(), group);  // the label has no hot key of its own
  placeText(label, Bounds{4, 2, 13, 3});
  dialog->addButton("O&K", Bounds{4, count + 4, 18, count + 6}, cmOK, true);

  std::int16_t* field = &data.portIndex;
  BoundDialog bound{std::move(dialog), {}, {}};
  bound.load = [group, field, count] {
    setCheckedIndex(group, *field);
    // The group shows `count` rows; a chosen port below them is scrolled up into the last row.
    if (*field >= count) group->scrollTo(1, *field - count + 2);
  };
  bound.store = [group, field] { *field = static_cast<std::int16_t>(checkedIndex(group, *field)); };
  return bound;
}

}  // namespace quintava
