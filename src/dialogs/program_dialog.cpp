#include "dialogs/program_dialog.h"

#include <array>

#include "model/number_text.h"
#include "ui/commands.h"
#include "ui/layout.h"
#include "ui/tv_controls.h"

namespace quintava {

using namespace finalcut;

namespace {
constexpr int kOutputCount = 8;
constexpr std::uint16_t kBoxBits = 0x00FF;
}  // namespace

BoundDialog makeProgramDialog(FWidget* parent, int step, StepDialogData& data) {
  auto dialog = std::make_unique<TVDialog>("Program", parent, 50, 16);
  TVDialog* d = dialog.get();
  // Labels follow the control they name: children are freed in insertion order, and a label
  // freed before its control would leave a dangling callback on it.
  auto* stepText = new FLabel(FString{"Step " + std::to_string(step + 1)}, d);
  placeText(stepText, TVRect{21, 2, 46, 3});

  const TVRect outputsRect{5, 5, 18, 13};
  auto* outputs = makeCluster(d, outputsRect);
  std::array<FCheckBox*, kOutputCount> boxes{};
  for (int k = 0; k < kOutputCount; ++k) {
    boxes[k] = new TVCheckBox(FString{" out " + std::to_string(k + 1)}, outputs);
    placeClusterItem(boxes[k], outputsRect, k);
  }
  auto* outputsLabel = new FLabel("&Outputs:", d);
  placeText(outputsLabel, TVRect{4, 4, 13, 5});
  outputsLabel->setAccelWidget(outputs);

  auto* delay = new TVLineEdit(d, kDelayTextWidth);
  placeInput(delay, TVRect{23, 5, 28, 6});
  delay->setReplaceOnFirstKey(true);
  auto* delayLabel = new FLabel("&Delay:", d);
  placeText(delayLabel, TVRect{22, 4, 30, 5});
  delayLabel->setAccelWidget(delay);
  auto* secLabel = new FLabel("sec", d);
  placeText(secLabel, TVRect{23, 6, 28, 7});
  secLabel->setAccelWidget(delay);

  auto* next = new FButton("O&K-Next", d);
  placeButton(next, TVRect{32, 4, 46, 6});
  d->addCommandButton(next, cmOK, true);
  auto* go = new FButton("&Goto", d);
  placeButton(go, TVRect{32, 8, 46, 10});
  d->addCommandButton(go, cmYes);
  auto* end = new FButton("&End", d);
  placeButton(end, TVRect{32, 12, 46, 14});
  d->addCommandButton(end, cmNo);

  BoundDialog bound{std::move(dialog), {}, {}};
  bound.load = [boxes, delay, &data] {
    for (int k = 0; k < kOutputCount; ++k) boxes[k]->setChecked((data.outputs >> k) & 1u);
    delay->setText(FString{data.delayText});
  };
  bound.store = [boxes, delay, &data] {
    auto mask = static_cast<std::uint16_t>(data.outputs & ~kBoxBits);
    for (int k = 0; k < kOutputCount; ++k)
      if (boxes[k]->isChecked()) mask = static_cast<std::uint16_t>(mask | (1u << k));
    data.outputs = mask;
    data.delayText = delay->getText().toString();
  };
  return bound;
}

namespace {

// The GOTO dialog until a valid step number or Escape.
void gotoStep(StepProgram& program, const StepEditorDialogs& dialogs) {
  GotoDialogData record;
  for (;;) {
    record.stepText.clear();
    if (dialogs.runGoto(record) != cmOK) return;
    const int target = readNumber(record.stepText) - 1;
    if (target >= 0 && target < kMaxSteps) {
      program.currentStep = static_cast<std::int16_t>(target);
      return;
    }
    dialogs.showError("Step value 1-50 !");
  }
}

}  // namespace

void editSteps(StepProgram& program, const StepEditorDialogs& dialogs) {
  StepDialogData record;
  bool reload = true;
  for (;;) {
    const int slot = program.currentStep;
    if (reload) {
      record.outputs = program.stepOutputs[slot];
      record.delayText = program.delayText[slot];
    }
    reload = true;
    const int command = dialogs.runProgram(slot, record);
    if (command == cmYes) {
      gotoStep(program, dialogs);
      continue;
    }
    if (command == cmNo) {
      program.endRequested = true;
    } else if (command != cmOK) {
      return;
    }
    const int delay = readNumber(record.delayText);
    if (delay < 1 || delay > 99) {
      // The end mark belongs to the press that set it, not to the next one after the error.
      program.endRequested = false;
      dialogs.showError("Delay value 1-99 !");
      reload = false;  // the dialog comes back with the user's entries
      continue;
    }
    program.programModified = true;
    program.stepOutputs[slot] = record.outputs;
    program.delayText[slot] = formatDelay(delay);
    program.stepDelays[slot] = static_cast<std::int16_t>(delay);
    if (program.endRequested) {
      program.endRequested = false;
      program.programLength = static_cast<std::int16_t>(slot + 1);
      return;
    }
    program.currentStep = static_cast<std::int16_t>((slot + 1) % kMaxSteps);
  }
}

}  // namespace quintava
