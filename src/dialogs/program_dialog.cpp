/*
 * Builds the editor dialog for one step: a check box per output, a delay line and three buttons
 * that each close with their own code. StepDialogData carries the values, with load spreading its
 * output mask over the boxes and store gathering it again. The step itself is not changed here;
 * the caller reads data and the close code.
 */
#include "dialogs/program_dialog.h"

#include <array>

#include "ui/close_codes.h"
#include "ui/layout.h"
#include "ui/controls.h"

namespace quintava {

using namespace finalcut;

namespace {
constexpr auto kBoxBits = static_cast<std::uint16_t>(kController.mask().max);
constexpr std::size_t kBoxNameWidth = 7;  // "1 " and the name fill the box's 9 columns of text

// The label of box k, numbered from 1. For k = 2 the name "Main valve" is cut to 7 characters and
// gives "3 Main va", while an empty name gives " out 3".
std::string boxText(const OutputNames& names, int k) {
  const std::string& name = names.name[static_cast<std::size_t>(k)];
  if (name.empty()) return " out " + std::to_string(k + 1);
  return std::to_string(k + 1) + " " + name.substr(0, kBoxNameWidth);
}
}  // namespace

BoundDialog makeProgramDialog(FWidget* parent, int step, StepDialogData& data, ProgramFocus focus,
                              const OutputNames& names) {
  auto dialog = std::make_unique<Dialog>("Program", parent, 50, 16);
  Dialog* d = dialog.get();
  // Labels follow the control they name: children are freed in insertion order, and a label
  // freed before its control would leave a dangling callback on it.
  auto* stepText = new FLabel(FString{"Step " + std::to_string(step + 1)}, d);
  placeText(stepText, Bounds{21, 2, 46, 3});

  const Bounds outputsRect{5, 5, 18, 13};
  auto* outputs = makeCluster(d, outputsRect);
  std::array<FCheckBox*, kOutputCount> boxes{};
  // Box k stands for bit k of data.outputs; load and store rely on this order.
  for (int k = 0; k < kOutputCount; ++k) {
    boxes[k] = new CheckBox(FString{boxText(names, k)}, outputs);
    placeClusterItem(boxes[k], outputsRect, k);
  }
  auto* outputsLabel = new GroupLabel("&Outputs:", d, outputs);
  placeText(outputsLabel, Bounds{4, 4, 13, 5});

  auto* delay = new LineEdit(d, kDelayTextWidth);
  placeInput(delay, Bounds{23, 5, 28, 6});
  delay->setReplaceOnFirstKey(true);
  auto* delayLabel = new FLabel("&Delay:", d);
  placeText(delayLabel, Bounds{22, 4, 30, 5});
  delayLabel->setAccelWidget(delay);
  auto* secLabel = new FLabel("sec", d);
  placeText(secLabel, Bounds{23, 6, 28, 7});
  secLabel->setAccelWidget(delay);

  if (focus == ProgramFocus::Delay) d->setInitialFocus(delay);  // its text counts as selected
  d->addButton("O&K-Next", Bounds{32, 4, 46, 6}, cmOK, true);
  // cmYes and cmNo serve here only as codes distinct from cmOK, so the caller can tell Goto and
  // End from Next.
  d->addButton("&Goto", Bounds{32, 8, 46, 10}, cmYes);
  d->addButton("&End", Bounds{32, 12, 46, 14}, cmNo);

  BoundDialog bound{std::move(dialog), {}, {}};
  bound.load = [boxes, delay, &data] {
    // Bit k decides box k: a mask of 5 (binary 101) checks boxes 0 and 2 and clears the others.
    for (int k = 0; k < kOutputCount; ++k) boxes[k]->setChecked((data.outputs >> k) & 1u);
    delay->setText(FString{data.delayText});
  };
  bound.store = [boxes, delay, &data] {
    // Bits outside kBoxBits are carried over from data. Those inside start at zero and are set
    // again from the checked boxes, so unchecking a box really clears its bit.
    auto mask = static_cast<std::uint16_t>(data.outputs & ~kBoxBits);
    for (int k = 0; k < kOutputCount; ++k)
      if (boxes[k]->isChecked()) mask = static_cast<std::uint16_t>(mask | (1u << k));
    data.outputs = mask;
    // Stored as typed; turning the text into a delay is left to the caller.
    data.delayText = delay->getText().toString();
  };
  return bound;
}

}  // namespace quintava
