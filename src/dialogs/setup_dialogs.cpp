/*
 * Builds two radio-button dialogs that edit the caller's record in place. Each pair of buttons
 * yields a Binding of its group to one field, and bind wraps these in a load, which sets the
 * buttons from the fields, and a store, which writes the choices back. The record must therefore
 * outlive the returned dialog.
 */
#include "dialogs/setup_dialogs.h"

#include <functional>
#include <vector>

#include "ui/close_codes.h"
#include "ui/layout.h"
#include "ui/controls.h"

namespace quintava {

using namespace finalcut;

namespace {

struct Binding {
  FButtonGroup* group;
  std::int16_t* field;
};

// A labelled pair of radio buttons: where it goes, its two items, and its label.
struct Pair {
  Bounds place;
  const char* first;
  const char* second;
  const char* label;
  Bounds labelPlace;
};

// The pair in the dialog, bound to one field of a record.
Binding addPair(Dialog* dialog, const Pair& pair, std::int16_t& field) {
  auto* group = makeCluster(dialog, pair.place);
  const char* const items[] = {pair.first, pair.second};
  for (int k = 0; k < 2; ++k) placeClusterItem(new RadioButton(items[k], group), pair.place, k);
  // The label after its control: children die in insertion order and the label holds on to it.
  auto* label = new GroupLabel(pair.label, dialog, group);
  placeText(label, pair.labelPlace);
  return {group, &field};
}

// The top passed in is the dialog's height less 3: 8 in the 11-row dialog, 13 in the 16-row one.
void addButtons(Dialog* dialog, int top) {
  dialog->addButton("O&K", Bounds{4, top, 18, top + 2}, cmOK, true);
  dialog->addButton("&Cancel", Bounds{28, top, 42, top + 2}, cmCancel);
}

BoundDialog bind(std::unique_ptr<Dialog> dialog, std::vector<Binding> bindings) {
  BoundDialog bound{std::move(dialog), {}, {}};
  // Both functions keep their own copy of the bindings, since the parameter is gone once bind
  // returns.
  bound.load = [bindings] {
    for (const auto& b : bindings) setCheckedIndex(b.group, *b.field);
  };
  bound.store = [bindings] {
    // The field's present value goes in as the fallback, so a value that matches neither button
    // survives a store without a choice.
    for (const auto& b : bindings) *b.field = static_cast<std::int16_t>(checkedIndex(b.group, *b.field));
  };
  return bound;
}

}  // namespace

BoundDialog makeModeDialog(FWidget* parent, ModeDialogData& data) {
  auto dialog = std::make_unique<Dialog>("Setup", parent, 46, 11);
  auto mode = addPair(dialog.get(),
                      {{5, 4, 40, 6}, "Internal clock (Start mode)", "External clock (Step mode)", "&Mode:", {4, 3, 13, 4}},
                      data.clockMode);
  addButtons(dialog.get(), 8);
  return bind(std::move(dialog), {mode});
}

BoundDialog makeOptionsDialog(FWidget* parent, OptionsDialogData& data) {
  auto dialog = std::make_unique<Dialog>("Setup", parent, 46, 16);
  Dialog* d = dialog.get();
  // A braced list evaluates its calls from left to right, so the pairs join the dialog in the
  // order written here.
  std::vector<Binding> bindings{
      addPair(d, {{5, 4, 21, 6}, "Power on", "Button  ", "&Start:", {4, 3, 13, 4}}, data.startSource),
      addPair(d, {{26, 4, 41, 6}, "Repeat  ", "One time", "&Periodicity:", {25, 3, 45, 4}}, data.periodicity),
      addPair(d, {{5, 9, 21, 11}, "Normal", "Fast  ", "Spee&d:", {4, 8, 13, 9}}, data.speed),
      addPair(d, {{26, 9, 41, 11}, "Last state", "Clear     ", "&End state:", {25, 8, 45, 9}}, data.endState),
  };
  addButtons(d, 13);
  return bind(std::move(dialog), std::move(bindings));
}

}  // namespace quintava
