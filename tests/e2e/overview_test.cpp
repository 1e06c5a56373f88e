// The program overview as a user meets it: F5 or the Edit menu, the timeline of a loaded program,
// choosing a step to edit, the dry run, and its help topic.
#include "editor_screen.h"
#include "quintava_session.h"

namespace quintava::e2e {
namespace {

class Overview : public ::testing::Test {
 protected:
  void SetUp() override {
    preparePort(dir.path());
    writeFile(dir / "three.dat", threeSteps());
  }
  std::unique_ptr<QuintavaSession> startWithProgram() {
    auto q = std::make_unique<QuintavaSession>(dir.path());
    EXPECT_TRUE(q->ready()) << (**q).screen();
    Terminal& t = **q;
    EXPECT_TRUE(loadByKeys(t, "three")) << t.screen();
    return q;
  }
  // Filled cells of an output's row.
  static int filled(Terminal& t, int output) {
    const auto at = t.find("out " + std::to_string(output) + " ");
    if (!at) return -1;
    int n = 0;
    for (int x = at->first; x < 80; ++x) n += t.cell(x, at->second).text == "█";
    return n;
  }
  TempDir dir;
};

TEST_F(Overview, OpensFromF5AndFromTheEditMenuAndShowsTheProgramAsATimeline) {
  auto q = startWithProgram();
  Terminal& t = **q;
  t.pressAlt('e');
  ASSERT_TRUE(t.waitForText("Program overview")) << t.screen();
  EXPECT_TRUE(t.contains("Edit program")) << "the menu keeps its item";
  const auto item = t.find("Program overview");
  ASSERT_TRUE(item);
  EXPECT_NE(t.row(item->second).find("F5"), std::string::npos) << t.screen();
  t.press(Key::Down);  // past "Edit program", the first item
  t.press(Key::Enter);
  ASSERT_TRUE(t.waitForText("Length 3 steps: 57 s at Normal speed, 5.7 s at Fast speed")) << t.screen();
  EXPECT_TRUE(t.contains("Settings: Internal clock (Start mode), Power on, Repeat, Normal, Last state"));
  EXPECT_TRUE(t.contains("end"));
  // Widths follow the delays: out 1 is on for steps 1 and 3 (42 + 10 of 57 s), out 2 for step 2.
  const int out1 = filled(t, 1), out2 = filled(t, 2), out8 = filled(t, 8), out4 = filled(t, 4);
  EXPECT_GT(out1, 8 * out2) << t.screen();
  EXPECT_GT(out2, 0);
  EXPECT_GT(out8, out2);
  EXPECT_EQ(out4, 0);
  t.press(Key::Escape);
  ASSERT_TRUE(t.waitForNoText("Length 3 steps")) << t.screen();
  t.pressF(5);
  EXPECT_TRUE(t.waitForText("Length 3 steps")) << t.screen();
}

TEST_F(Overview, EnterEditsTheChosenStepAndComesBack) {
  auto q = startWithProgram();
  Terminal& t = **q;
  t.pressF(5);
  ASSERT_TRUE(t.waitForText("Step 1 of 3: 42 s, out 1 out 3")) << t.screen();
  t.press(Key::End);
  ASSERT_TRUE(t.waitForText("Step 3 of 3: 10 s, out 1 out 8")) << t.screen();
  t.press(Key::Left);
  ASSERT_TRUE(t.waitForText("Step 2 of 3: 5 s, out 2")) << t.screen();
  t.press(Key::Enter);
  ASSERT_TRUE(t.waitForText("Step 2 ")) << t.screen();
  EXPECT_EQ(outputsShown(t, "01000000"), "01000000");
  t.press(Key::Escape);
  EXPECT_TRUE(t.waitForText("Length 3 steps")) << "back in the overview\n" << t.screen();
}

TEST_F(Overview, TheDryRunMovesThePlayHeadAndLightsTheLampsAndF1ExplainsIt) {
  writeFile(dir / "quintava.stp", std::string("\x00\x00\x00\x01\x00", 5));  // fast: delays in tenths
  auto q = startWithProgram();
  Terminal& t = **q;
  t.pressF(5);
  ASSERT_TRUE(t.waitForText("R: dry run")) << t.screen();
  t.type("r");
  ASSERT_TRUE(t.waitForText("playing step 1")) << t.screen();
  EXPECT_TRUE(t.contains("1[*] 2[ ] 3[*]")) << t.screen();
  EXPECT_TRUE(t.contains("▲"));
  // 4.2 s at fast speed, then step 2 plays.
  EXPECT_TRUE(t.waitForText("playing step 2", 8s)) << t.screen();
  EXPECT_TRUE(t.contains("1[ ] 2[*] 3[ ]")) << t.screen();
  t.press(Key::Escape);
  ASSERT_TRUE(t.waitForText("R: dry run")) << "the first Esc stops the run\n" << t.screen();
  EXPECT_TRUE(t.contains("Length 3 steps"));
  t.pressF(1);
  EXPECT_TRUE(t.waitForText("The program overview")) << t.screen();
}

}  // namespace
}  // namespace quintava::e2e
