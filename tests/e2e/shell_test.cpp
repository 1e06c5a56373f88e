// The main screen, its menus and keys, and leaving the program, as a person sees them.
#include "editor_screen.h"
#include "quintava_session.h"

namespace quintava::e2e {
namespace {

class Shell : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(Shell, StartScreenShowsMenusStatusLineAndTitle) {
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready()) << q->screen();
  EXPECT_EQ(q->row(0).rfind(" Help   File   Edit   Connect   Settings   Quit", 0), 0u) << q->row(0);
  EXPECT_EQ(q->row(24).rfind(" F1-Help│ F2-Save│ F3-Load│ F4-Edit│ F5-Overview│ F10-Quit", 0), 0u) << q->row(24);
  // The title sits on the second-to-last row of the desktop, from column 1.
  ASSERT_TRUE(q->find(programTitle()));
  EXPECT_EQ(*q->find(programTitle()), std::make_pair(1, 22));
  // The desktop has a colour of its own, apart from the menu bar and the status line.
  EXPECT_NE(q->cell(40, 10).bg, q->cell(70, 0).bg);
  EXPECT_NE(q->cell(40, 10).bg, q->cell(70, 24).bg);
}

TEST_F(Shell, EachMenuOpensWithItsAltKeyAndShowsItsItems) {
  struct Case { char key; std::vector<std::string> items; };
  const Case cases[] = {
      {'h', {"Help       F1", "About..."}},
      {'f', {"Save edited file        F2", "Load edited file        F3"}},
      // Undo and Redo show their keys beside the F-keys, in one column.
      {'e', {"Edit program         F4", "Program overview     F5", "Undo      Alt+Backspace", "Redo             Ctrl+Y"}},
      {'c', {"Write data to device", "Read data from device"}},
      {'s', {"Setup", "Set COM port"}},
      {'q', {"Quit       F10"}},
  };
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  for (const auto& c : cases) {
    q->pressAlt(c.key);
    for (const auto& item : c.items) EXPECT_TRUE(q->waitForText(item, 2s)) << c.key << ": " << item << "\n" << q->screen();
    q->press(Key::Escape);
    for (const auto& item : c.items) EXPECT_TRUE(q->waitForNoText(item, 2s)) << c.key << ": " << item;
  }
  // After a menu was closed with Esc the F-keys still act: F10 quits.
  q->pressF(10);
  EXPECT_EQ(q->waitForExit(5s), 0);
}

TEST_F(Shell, F10QuitsWithStatusZeroAndGivesTheTerminalBack) {
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  EXPECT_TRUE(q->altScreen());
  q->pressF(10);
  EXPECT_EQ(q->waitForExit(5s), 0);
  EXPECT_FALSE(q->altScreen());
  EXPECT_TRUE(q->cursorVisible());
  EXPECT_FALSE(q->contains("F10-Quit"));
}

TEST_F(Shell, OnlyTheLeftButtonOpensAMenu) {
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  const auto file = q->find("File");
  ASSERT_TRUE(file);
  for (int button : {2, 1}) {  // right, middle
    q->click(file->first, file->second, button);
    q->settle();
    EXPECT_FALSE(q->contains("Save edited file")) << "button " << button;
  }
  q->click(file->first, file->second, 0);
  EXPECT_TRUE(q->waitForText("Save edited file", 2s)) << q->screen();
}

TEST_F(Shell, LeftClickOnAStatusItemRunsIt) {
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  ASSERT_TRUE(q->clickText("F10-Quit"));
  EXPECT_EQ(q->waitForExit(5s), 0);
}

TEST_F(Shell, MonochromeTerminalShowsTheSameScreen) {
  QuintavaSession q(dir.path(), {}, "xterm-mono");
  ASSERT_TRUE(q.ready()) << q->screen();
  EXPECT_TRUE(q->contains(programTitle()));
  q->pressF(10);
  EXPECT_EQ(q->waitForExit(5s), 0);
}

TEST_F(Shell, InsideADialogOnlyF1OfTheFunctionKeysActs) {
  preparePort(dir.path());
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  q->pressF(4);
  ASSERT_TRUE(q->waitForText("Step 1")) << q->screen();
  for (int key : {2, 3, 4, 10}) {
    q->pressF(key);
    q->settle();
    EXPECT_TRUE(q->contains("Step 1")) << "F" << key << "\n" << q->screen();
    EXPECT_FALSE(q->contains("edited file")) << "F" << key << " opened a file dialog";
  }
  EXPECT_TRUE(q->keepsRunning(300ms)) << "F10 quit from inside a dialog";
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForNoText("Step 1"));
  q->pressF(10);
  EXPECT_EQ(q->waitForExit(5s), 0);
}

TEST_F(Shell, KeysTypedWithTheKeyThatClosesADialogAreKept) {
  preparePort(dir.path());
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  q->pressF(4);
  ASSERT_TRUE(q->waitForText("Step 1")) << q->screen();
  // Two Enters in one read: the first stores step 1, the second belongs to the dialog of step 2.
  q->sendRaw("\r\r");
  EXPECT_TRUE(q->waitForText("Step 3", 3s)) << q->screen();
  // Enter and Alt-G in one read: step 3 is stored and the GOTO dialog opens on step 4.
  q->sendRaw("\r\033g");
  EXPECT_TRUE(q->waitForText("Goto step:", 3s)) << q->screen();
  q->press(Key::Escape);
  EXPECT_TRUE(q->waitForText("Step 4", 3s)) << q->screen();
}

}  // namespace
}  // namespace quintava::e2e
