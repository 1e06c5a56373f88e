// The menus as the classic design has them: F1 in an open menu gives the help on what it holds,
// and a click outside an open menu, or on its title again, closes it.
#include "editor_screen.h"
#include "quintava_session.h"

namespace quintava::e2e {
namespace {

TEST(Menus, F1InAnOpenMenuOpensTheTopicOfThatMenu) {
  TempDir dir;
  preparePort(dir.path());
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  const struct {
    char menu;
    const char* item;
    const char* topic;
  } cases[] = {
      {'f', "Save edited file", "Program files"},
      {'s', "Set COM port", "The run settings"},
      {'c', "Write data to device", "Writing and reading"},
      {'e', "Edit program", "Editing the steps"},
  };
  for (const auto& c : cases) {
    q->pressAlt(c.menu);
    ASSERT_TRUE(q->waitForText(c.item)) << q->screen();
    q->pressF(1);
    EXPECT_TRUE(q->waitForText(c.topic)) << c.menu << "\n" << q->screen();
    q->press(Key::Escape);
    ASSERT_TRUE(q->waitForNoText(c.topic)) << q->screen();
    EXPECT_TRUE(q->waitForText(c.item)) << "back to the menu after its help\n" << q->screen();
    q->press(Key::Escape);
    ASSERT_TRUE(q->waitForNoText(c.item)) << q->screen();
  }
  q->pressF(4);  // the keys still act on the main screen
  EXPECT_TRUE(q->waitForText("Step 1")) << q->screen();
}

TEST(Menus, AClickOutsideAnOpenMenuOrOnItsTitleClosesIt) {
  TempDir dir;
  preparePort(dir.path());
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  q->pressAlt('f');
  ASSERT_TRUE(q->waitForText("Save edited file"));
  q->click(40, 12);  // the desktop
  EXPECT_TRUE(q->waitForNoText("Save edited file")) << q->screen();
  const auto title = q->find("Edit");
  ASSERT_TRUE(title);
  q->click(title->first, title->second);
  ASSERT_TRUE(q->waitForText("Edit program")) << q->screen();
  q->click(title->first, title->second);
  EXPECT_TRUE(q->waitForNoText("Edit program")) << q->screen();
  q->pressF(4);
  EXPECT_TRUE(q->waitForText("Step 1")) << q->screen();
}

}  // namespace
}  // namespace quintava::e2e
