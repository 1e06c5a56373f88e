/*
 * Builds the dialog that picks one change for a run of steps and previews its effect. The radio
 * buttons and the number line both feed one update closure, which rewrites the preview label. load
 * fills the controls from ChosenStepsDialogData and store writes them back; askChosenStepsChange
 * runs the dialog and turns the stored data into the RunChange it returns.
 */
#include "dialogs/chosen_steps_dialog.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "editor/chosen_steps.h"
#include "ui/close_codes.h"
#include "ui/controls.h"
#include "ui/layout.h"

namespace quintava {

using namespace finalcut;

namespace {
constexpr std::size_t kNumberWidth = 3;  // up to 999 %
}  // namespace

BoundDialog makeChosenStepsDialog(FWidget* parent, ChosenStepsDialogData& data, const StepProgram& program, int first,
                                  int last, bool fast) {
  auto dialog = std::make_unique<Dialog>("Chosen steps", parent, 58, 19);
  Dialog* d = dialog.get();
  // Keeps the length given to the title within 1..kMaxSteps, so a programLength of 0 counts as 1.
  const int length = std::clamp<int>(program.programLength, 1, kMaxSteps);
  auto* which = new FLabel(FString{chosenStepsTitle(first, last, length)}, d);
  placeText(which, Bounds{3, 2, 55, 3});

  // Controls before their labels: children are freed in insertion order.
  const Bounds choicesRect{4, 4, 56, 4 + static_cast<int>(kChosenStepsChoices.size())};
  auto* choices = makeCluster(d, choicesRect);
  std::vector<RadioButton*> buttons;
  for (std::size_t k = 0; k < kChosenStepsChoices.size(); ++k) {
    // Buttons are created in the order of kChosenStepsChoices, so the row of a button, its checked
    // index and data.choice are the same number.
    buttons.push_back(new RadioButton(kChosenStepsChoices[k], choices));
    placeClusterItem(buttons.back(), choicesRect, static_cast<int>(k));
  }
  auto* choicesLabel = new GroupLabel("&Change:", d, choices);
  placeText(choicesLabel, Bounds{3, 3, 13, 4});

  auto* number = new LineEdit(d, kNumberWidth);
  placeInput(number, Bounds{14, 12, 19, 13});
  number->setReplaceOnFirstKey(true);
  auto* numberLabel = new FLabel("&Number:", d);
  placeText(numberLabel, Bounds{3, 12, 13, 13});
  numberLabel->setAccelWidget(number);

  auto* preview = new FLabel(d);
  placeText(preview, Bounds{3, 14, 56, 15});

  d->addButton("O&K", Bounds{10, 16, 24, 18}, cmOK, true);
  d->addButton("&Cancel", Bounds{32, 16, 46, 18}, cmCancel);

  // What the change would give, after every choice and every key typed.
  const auto update = [choices, number, preview, &program, first, last, fast] {
    // The text goes in as typed, so the preview has to cope with an empty or half-typed number.
    const RunChange change = chosenStepsChange(checkedIndex(choices, 0), number->getText().toString());
    preview->setText(FString{chosenStepsPreview(program, first, last, change, fast)});
    preview->redraw();
  };
  number->addCallback("changed", update);
  for (RadioButton* b : buttons) b->addCallback("toggled", update);

  BoundDialog bound{std::move(dialog), {}, {}};
  // load and store keep a reference to data and bare pointers to the controls, so neither may run
  // after data or the dialog is gone.
  bound.load = [choices, number, update, &data] {
    setCheckedIndex(choices, data.choice);
    number->setText(FString{data.number});
    // The preview label is created without text; this call fills it for the loaded values before
    // the user changes anything.
    update();
  };
  bound.store = [choices, number, &data] {
    data.choice = static_cast<std::int16_t>(checkedIndex(choices, data.choice));
    data.number = number->getText().toString();
  };
  return bound;
}

std::optional<RunChange> askChosenStepsChange(FWidget* parent, const StepProgram& program, int first, int last,
                                              bool fast) {
  // Static, so the next call starts from the values stored last, whichever run of steps it is for.
  static ChosenStepsDialogData data;
  if (runDialog(makeChosenStepsDialog(parent, data, program, first, last, fast)) != cmOK) return std::nullopt;
  // Built by the same function as the preview, so the change returned is worked out the way the
  // user saw it.
  return chosenStepsChange(data.choice, data.number);
}

}  // namespace quintava
