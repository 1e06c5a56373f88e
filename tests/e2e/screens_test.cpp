// Every screen drawn whole: Ctrl-L gives what a fresh start shows, attributes included.
#include "editor_screen.h"
#include "quintava_session.h"

namespace quintava::e2e {
namespace {

// Every cell of the screen with its colours and attributes.
std::vector<std::string> cellsOf(Terminal& t) {
  std::vector<std::string> cells;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 80; ++x) {
      const Cell c = t.cell(x, y);
      cells.push_back(c.text + "/" + std::to_string(c.fg) + "/" + std::to_string(c.bg) + (c.bold ? "b" : "") +
                      (c.reverse ? "r" : ""));
    }
  return cells;
}

std::size_t differences(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

TEST(Screens, CtrlLRedrawsExactlyWhatAFreshStartShows) {
  TempDir dir;
  preparePort(dir.path());
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  q->settle();
  const auto fresh = cellsOf(*q);
  q->sendRaw("\x0c");
  q->settle();
  EXPECT_EQ(differences(cellsOf(*q), fresh), 0u) << q->screen();

  // With a dialog open too: the dialog, its shadow and the desktop around it.
  q->pressF(4);
  ASSERT_TRUE(q->waitForText("Step 1"));
  q->settle();
  const auto withDialog = cellsOf(*q);
  q->sendRaw("\x0c");
  q->settle();
  EXPECT_EQ(differences(cellsOf(*q), withDialog), 0u) << q->screen();
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForNoText("Step 1"));
  q->settle();
  EXPECT_EQ(differences(cellsOf(*q), fresh), 0u) << q->screen();
}

}  // namespace
}  // namespace quintava::e2e
