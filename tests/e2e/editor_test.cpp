// The step editor as a person uses it: F4, the boxes by keyboard and mouse, the delay, O~K~-Next,
// ~G~oto, ~E~nd, the refused values, and what quitting asks afterwards. Every key waits for its
// effect on the screen before the next one goes, as a person's eyes would.
#include "editor_screen.h"
#include "quintava_session.h"

namespace quintava::e2e {
namespace {

class Editor : public PreparedFolder {};

TEST_F(Editor, EditsStepsWithKeysAndClicks) {
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready()) << q->screen();
  q->pressF(4);
  ASSERT_TRUE(q->waitForText("Step 1")) << q->screen();
  EXPECT_TRUE(q->contains("Program"));
  // Focus starts on out 1, no box is checked, the delay reads " 1".
  ASSERT_TRUE(q->waitFor([&] { return focusedOutput(*q) == 1; })) << q->screen();
  EXPECT_EQ(outputsShown(*q, "00000000"), "00000000");
  EXPECT_EQ(delayShown(*q, " 1"), " 1");

  // Space checks the focused box, Down moves on; a left click checks out 5.
  q->press(Key::Space);
  EXPECT_EQ(outputsShown(*q, "10000000"), "10000000");
  q->press(Key::Down);
  ASSERT_TRUE(q->waitFor([&] { return focusedOutput(*q) == 2; }));
  q->press(Key::Down);
  ASSERT_TRUE(q->waitFor([&] { return focusedOutput(*q) == 3; }));
  q->press(Key::Space);
  EXPECT_EQ(outputsShown(*q, "10100000"), "10100000");
  ASSERT_TRUE(q->clickText("out 5"));
  EXPECT_EQ(outputsShown(*q, "10101000"), "10101000");
  // Tab leaves the boxes for the delay line; the first digit replaces " 1", a third is refused.
  q->press(Key::Tab);
  ASSERT_TRUE(q->waitFor([&] { return delayHasFocus(*q); })) << q->screen();
  q->type("12");
  EXPECT_EQ(delayShown(*q, "12"), "12");
  q->type("3");
  q->settle();
  EXPECT_EQ(delayField(*q), "12");
  q->press(Key::Enter);  // O~K~-Next
  ASSERT_TRUE(q->waitForText("Step 2")) << q->screen();
  EXPECT_EQ(outputsShown(*q, "00000000"), "00000000");
  EXPECT_EQ(delayShown(*q, " 1"), " 1");

  // ~G~oto 1 shows the stored step again.
  q->pressAlt('g');
  ASSERT_TRUE(q->waitForText("Goto step:")) << q->screen();
  q->type("1");
  ASSERT_TRUE(q->waitFor([&] { return textAfter(*q, "Goto step:") == "1"; })) << q->screen();
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText("Step 1")) << q->screen();
  EXPECT_EQ(outputsShown(*q, "10101000"), "10101000");
  EXPECT_EQ(delayShown(*q, "12"), "12");

  // A delay of 0 is refused; the dialog comes back with what was typed.
  EXPECT_EQ(typeDelay(*q, "0"), "0") << q->screen();
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText("Delay value 1-99 !")) << q->screen();
  EXPECT_TRUE(q->contains("Error"));
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForNoText("Delay value 1-99 !")) << q->screen();
  ASSERT_TRUE(q->waitForText("Step 1"));
  EXPECT_EQ(delayShown(*q, "0"), "0");
  EXPECT_EQ(outputsShown(*q, "10101000"), "10101000");

  // A step number outside 1..50 is refused and the GOTO line opens empty again; three digits at most.
  q->pressAlt('g');
  ASSERT_TRUE(q->waitForText("Goto step:"));
  q->type("5100");
  ASSERT_TRUE(q->waitFor([&] { return textAfter(*q, "Goto step:") == "510"; })) << q->screen();
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText("Step value 1-50 !")) << q->screen();
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForNoText("Step value 1-50 !")) << q->screen();
  ASSERT_TRUE(q->waitForText("Goto step:")) << q->screen();
  EXPECT_EQ(textAfter(*q, "Goto step:"), "");
  // 50, then O~K~-Next wraps round to step 1.
  q->type("50");
  ASSERT_TRUE(q->waitFor([&] { return textAfter(*q, "Goto step:") == "50"; })) << q->screen();
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText("Step 50")) << q->screen();
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText("Step 1")) << q->screen();
  EXPECT_EQ(delayShown(*q, "12"), "12");  // the refused 0 was never stored

  // ~E~nd stores the step and closes the editor; the next F4 opens on the same step.
  EXPECT_EQ(typeDelay(*q, "5"), "5") << q->screen();
  q->pressAlt('e');
  ASSERT_TRUE(q->waitForNoText("Program")) << q->screen();
  q->pressF(4);
  ASSERT_TRUE(q->waitForText("Step 1")) << q->screen();
  EXPECT_EQ(delayShown(*q, " 5"), " 5");
  // Edits were made: quitting asks first. "No" ends the program.
  escapeAndQuitWithoutSaving(*q);
}

TEST_F(Editor, EscapeStoresNothingAndQuitAsksNothing) {
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready()) << q->screen();
  q->pressF(4);
  ASSERT_TRUE(q->waitForText("Step 1"));
  ASSERT_TRUE(q->waitFor([&] { return focusedOutput(*q) == 1; })) << q->screen();
  q->press(Key::Space);
  EXPECT_EQ(outputsShown(*q, "10000000"), "10000000");
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForNoText("Program"));
  q->pressF(4);
  ASSERT_TRUE(q->waitForText("Step 1"));
  ASSERT_TRUE(q->waitFor([&] { return focusedOutput(*q) == 1; })) << q->screen();
  EXPECT_EQ(checkedOutputs(*q), "00000000");
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForNoText("Program"));
  q->pressF(10);
  EXPECT_EQ(q->waitForExit(5s), 0);
  EXPECT_FALSE(q->contains("Check Save"));
}

}  // namespace
}  // namespace quintava::e2e
