// Every ~X~ of a dialog moves to its control or presses its button; Up and Down in a radio group
// choose; after "Delay value 1-99 !" the delay is ready to be typed again.
#include "editor_screen.h"
#include "quintava_session.h"

namespace quintava::e2e {
namespace {

class HotKeys : public PreparedFolder {};

TEST_F(HotKeys, AltOMovesToTheOutputsFromEveryOtherControl) {
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  q->pressF(4);
  ASSERT_TRUE(q->waitForText("Step 1"));
  // From the delay line: Alt-O, then Space checks out 1 and types nothing into the delay.
  q->pressAlt('d');
  ASSERT_TRUE(q->waitFor([&] { return delayHasFocus(*q); }));
  q->pressAlt('o');
  EXPECT_TRUE(q->waitFor([&] { return focusedOutput(*q) == 1; })) << q->screen();
  q->press(Key::Space);
  EXPECT_EQ(outputsShown(*q, "10000000"), "10000000") << q->screen();
  EXPECT_EQ(delayField(*q), " 1") << "a blank was typed into the delay";
  // From O~K~-Next (Tab twice from the boxes): Alt-O again, and the step stays where it is.
  q->press(Key::Tab);
  q->press(Key::Tab);
  q->pressAlt('o');
  q->press(Key::Space);
  EXPECT_EQ(outputsShown(*q, "00000000"), "00000000") << q->screen();
  EXPECT_TRUE(q->contains("Step 1"));
}

TEST_F(HotKeys, AfterARefusedDelayTheDelayIsTypedAnew) {
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  q->pressF(4);
  ASSERT_TRUE(q->waitForText("Step 1"));
  ASSERT_EQ(typeDelay(*q, "0"), "0");
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText("Delay value 1-99 !")) << q->screen();
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText("Step 1")) << q->screen();
  EXPECT_TRUE(q->waitFor([&] { return delayHasFocus(*q); })) << q->screen();
  q->type("5");  // replaces the refused text
  EXPECT_EQ(delayShown(*q, "5"), "5");
  q->press(Key::Enter);
  EXPECT_TRUE(q->waitForText("Step 2")) << q->screen();
}

// Down then Enter in Setup stores the item the cursor stands on: the arrows choose.
TEST_F(HotKeys, UpAndDownInARadioGroupChoose) {
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  q->pressAlt('s');
  ASSERT_TRUE(q->waitForText("Setup"));
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText("Mode:")) << q->screen();
  q->press(Key::Down);
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitFor([&] { return std::filesystem::exists(dir / "quintava.stp"); })) << q->screen();
  EXPECT_EQ(readFile(dir / "quintava.stp"), std::string("\x01\x00\x00\x00\x00", 5));
}

// In the options of Setup each label's hot key moves into its pair, and Down there chooses.
TEST_F(HotKeys, EachLabelOfSetupMovesIntoItsPair) {
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  q->pressAlt('s');
  ASSERT_TRUE(q->waitForText("Setup"));
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText("Mode:"));
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText("Periodicity:")) << q->screen();
  for (char hot : {'e', 'd', 'p', 's'}) {
    q->pressAlt(hot);
    q->press(Key::Down);
  }
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitFor([&] { return readFile(dir / "quintava.stp").size() == 5; })) << q->screen();
  EXPECT_EQ(readFile(dir / "quintava.stp"), std::string("\x00\x01\x01\x01\x01", 5));
}

}  // namespace
}  // namespace quintava::e2e
