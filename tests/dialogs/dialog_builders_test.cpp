// The step editor's dialogs and the file-name rule, built in-process without a terminal.
#include <gtest/gtest.h>

#include <final/final.h>

#include <string>
#include <vector>

#include "dialogs/chosen_steps_dialog.h"
#include "dialogs/goto_dialog.h"
#include "dialogs/program_dialog.h"
#include "dialogs/program_file_dialog.h"
#include "support/test_application.h"
#include "editor/chosen_steps.h"
#include "model/number_text.h"
#include "ui/controls.h"

using namespace quintava;
using namespace finalcut;

namespace {

class Builders : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { root_ = new FWidget(&test::testApplication()); }
  static FWidget* root_;
};
FWidget* Builders::root_ = nullptr;

template <typename W>
std::vector<W*> childrenOf(FWidget* w) {
  std::vector<W*> found;
  for (auto* c : w->getChildren())
    if (auto* x = dynamic_cast<W*>(c)) found.push_back(x);
  return found;
}

std::vector<std::string> labelTexts(FWidget* dialog) {
  std::vector<std::string> texts;
  for (auto* l : childrenOf<FLabel>(dialog))
    if (!l->getText().isEmpty()) texts.push_back(l->getText().toString());  // a line edit's own label is empty
  return texts;
}

// Away and back, as Tab, a hot key or a click would move it.
void focus(FWidget* w, FWidget* elsewhere) {
  elsewhere->setFocus();
  w->setFocus();
}

void press(FWidget* w, FKey key) {
  FKeyEvent ev{Event::KeyPress, key};
  FApplication::sendEvent(w, &ev);
}

}  // namespace

TEST_F(Builders, ProgramDialogTextsSizesAndOrder) {
  StepDialogData data{0, " 1"};
  auto bound = makeProgramDialog(root_, 6, data);
  ASSERT_TRUE(bound.dialog);
  Dialog* d = bound.dialog.get();
  EXPECT_EQ(d->getText().toString(), "Program");
  EXPECT_EQ(d->getWidth(), 50u);
  EXPECT_EQ(d->getHeight(), 16u);
  EXPECT_EQ(labelTexts(d), (std::vector<std::string>{"Step 7", "&Outputs:", "&Delay:", "sec"}));
  const auto groups = childrenOf<FButtonGroup>(d);
  ASSERT_EQ(groups.size(), 1u);
  std::vector<std::string> items;
  for (auto* b : childrenOf<FCheckBox>(groups[0])) items.push_back(b->getText().toString());
  EXPECT_EQ(items, (std::vector<std::string>{" out 1", " out 2", " out 3", " out 4", " out 5",
                                             " out 6", " out 7", " out 8"}));
  std::vector<std::string> buttons;
  for (auto* b : childrenOf<FButton>(d)) buttons.push_back(b->getText().toString());
  EXPECT_EQ(buttons, (std::vector<std::string>{"O&K-Next", "&Goto", "&End"}));
  const auto edits = childrenOf<LineEdit>(d);
  ASSERT_EQ(edits.size(), 1u);
  edits[0]->setText("123");
  EXPECT_EQ(edits[0]->getText().toString(), "12");  // three digits cannot be typed

  // Focus starts on the first box. The Tab order is the order of the controls: boxes, delay, buttons.
  d->focusFirstChild();
  EXPECT_EQ(FWidget::getFocusWidget(), childrenOf<FCheckBox>(groups[0])[0]);
  std::vector<std::string> order;
  for (auto* c : d->getChildren()) {
    if (dynamic_cast<FButtonGroup*>(c)) order.push_back("boxes");
    if (dynamic_cast<LineEdit*>(c)) order.push_back("delay");
    if (auto* b = dynamic_cast<FButton*>(c)) order.push_back(b->getText().toString());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"boxes", "delay", "O&K-Next", "&Goto", "&End"}));
}

TEST_F(Builders, ProgramDialogBindsTheLowByteAndKeepsTheHighBits) {
  StepDialogData data{0xA5C3, "9"};
  auto bound = makeProgramDialog(root_, 0, data);
  bound.load();
  const auto boxes = childrenOf<FCheckBox>(childrenOf<FButtonGroup>(bound.dialog.get())[0]);
  ASSERT_EQ(boxes.size(), 8u);
  std::string shown;
  for (auto* b : boxes) shown += b->isChecked() ? '1' : '0';
  EXPECT_EQ(shown, "11000011");  // 0xC3, out 1 first
  auto* delay = childrenOf<LineEdit>(bound.dialog.get())[0];
  EXPECT_EQ(delay->getText().toString(), "9");

  boxes[0]->setChecked(false);
  boxes[2]->setChecked(true);
  delay->setText("42");
  bound.store();
  EXPECT_EQ(data.outputs, 0xA5C6);
  EXPECT_EQ(data.delayText, "42");
}

TEST_F(Builders, DelayLineReplacesItsTextOnTheFirstKeyAfterFocus) {
  StepDialogData data{0, " 1"};
  auto bound = makeProgramDialog(root_, 0, data);
  bound.load();
  auto* delay = childrenOf<LineEdit>(bound.dialog.get())[0];
  auto* next = childrenOf<FButton>(bound.dialog.get())[0];
  focus(delay, next);
  ASSERT_EQ(FWidget::getFocusWidget(), delay);
  press(delay, FKey('5'));
  press(delay, FKey('0'));
  EXPECT_EQ(delay->getText().toString(), "50");

  // An editing key first keeps the text: Backspace, then 7 is typed after the 5.
  focus(delay, next);
  press(delay, FKey::Backspace);
  press(delay, FKey('7'));
  EXPECT_EQ(delay->getText().toString(), "57");
}

// The running time the change would give stands in the dialog before O~K~, and follows each key
// typed and each choice made.
TEST_F(Builders, ChosenStepsDialogTellsTheRunningTimeBeforeOK) {
  StepProgram p;
  initStepProgram(p);
  const int delays[] = {42, 5, 10};
  for (int i = 0; i < 3; ++i) {
    p.stepDelays[i] = static_cast<std::int16_t>(delays[i]);
    p.delayText[i] = formatDelay(delays[i]);
  }
  p.programLength = 3;
  ChosenStepsDialogData data{1, "50"};  // scale by 50 %
  auto bound = makeChosenStepsDialog(root_, data, p, 0, 1, false);
  ASSERT_TRUE(bound.dialog);
  Dialog* d = bound.dialog.get();
  EXPECT_EQ(d->getText().toString(), "Chosen steps");
  bound.load();
  EXPECT_EQ(labelTexts(d), (std::vector<std::string>{"Steps 1-2 of 3", "&Change:", "&Number:",
                                                     "Running time 57 s, then 34 s"}));
  const auto groups = childrenOf<FButtonGroup>(d);
  ASSERT_EQ(groups.size(), 1u);
  const auto choices = childrenOf<FRadioButton>(groups[0]);
  ASSERT_EQ(choices.size(), kChosenStepsChoices.size());
  for (std::size_t k = 0; k < choices.size(); ++k) EXPECT_EQ(choices[k]->getText().toString(), kChosenStepsChoices[k]);
  EXPECT_TRUE(choices[1]->isChecked());

  auto* number = childrenOf<LineEdit>(d)[0];
  focus(number, childrenOf<FButton>(d)[0]);
  press(number, FKey('2'));  // replaces the 50
  press(number, FKey('0'));
  EXPECT_EQ(labelTexts(d).back(), "Running time 57 s, then 19 s");  // 8 + 1 + 10
  press(number, FKey('0'));
  press(number, FKey('0'));  // a fourth digit does not fit
  EXPECT_EQ(number->getText().toString(), "200");
  EXPECT_EQ(labelTexts(d).back(), "Running time 57 s, then 104 s");  // 84 + 10 + 10
  choices[0]->setFocus();
  press(choices[0], FKey::Space);  // set every delay to 200: refused
  EXPECT_EQ(labelTexts(d).back(), "Delay value 1-99 !");
  bound.store();
  EXPECT_EQ(data.choice, 0);
  EXPECT_EQ(data.number, "200");
}

TEST_F(Builders, GotoDialog) {
  GotoDialogData data{"12"};
  auto bound = makeGotoDialog(root_, data);
  ASSERT_TRUE(bound.dialog);
  Dialog* d = bound.dialog.get();
  EXPECT_EQ(d->getText().toString(), "GOTO");
  EXPECT_EQ(d->getWidth(), 30u);
  EXPECT_EQ(d->getHeight(), 10u);
  EXPECT_EQ(labelTexts(d), std::vector<std::string>{"Goto step:"});
  ASSERT_EQ(childrenOf<FButton>(d).size(), 1u);
  EXPECT_EQ(childrenOf<FButton>(d)[0]->getText().toString(), "O&K");
  bound.load();
  auto* line = childrenOf<LineEdit>(d)[0];
  EXPECT_EQ(line->getText().toString(), "12");
  d->focusFirstChild();
  EXPECT_EQ(FWidget::getFocusWidget(), line);
  line->setText("1234");
  bound.store();
  EXPECT_EQ(data.stepText, "123");
}


namespace {

// FINAL CUT 0.8.0's file dialog declares its buttons cancel first, then the accept button ("&Open"
// or "&Save"), so the accept button is its last button child; the program rewires that one. A
// framework that changes the layout fails here, not in front of a user.
TEST_F(Builders, TheFileDialogsAcceptButtonIsItsLastButton) {
  for (const auto type : {FFileDialog::DialogType::Open, FFileDialog::DialogType::Save}) {
    FFileDialog dialog{FString{"."}, FString{"*.dat"}, type, root_};
    std::vector<std::string> texts;
    for (auto* button : childrenOf<FButton>(&dialog)) texts.push_back(button->getText().toString());
    EXPECT_EQ(texts, (std::vector<std::string>{"&Cancel", type == FFileDialog::DialogType::Open ? "&Open" : "&Save"}));
    EXPECT_EQ(acceptButtonOf(dialog), childrenOf<FButton>(&dialog).back());
  }
}

}  // namespace
