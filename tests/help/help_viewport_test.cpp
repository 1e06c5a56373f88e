// Moving through a topic as the help window does: Tab and Shift+Tab, Enter, clicks and scrolling.
#include <gtest/gtest.h>

#include "help/help_file.h"
#include "help/help_viewport.h"
#include "help_fixtures.h"

namespace quintava {
namespace {

HelpFile fixture(const char* name) {
  auto read = readHelpFile(test::readFixture(name));
  EXPECT_TRUE(read.ok());
  return read.file;
}

TEST(HelpViewport, TabAndShiftTabWrapAroundTheReferences) {
  auto file = fixture("crossref.hlp");
  HelpViewport view(46, 16);
  view.show(file.topic(1));
  EXPECT_EQ(view.selected(), 0);
  const int forward[] = {1, 2, 0};
  for (int expected : forward) {
    view.selectNext();
    EXPECT_EQ(view.selected(), expected);
  }
  view.selectPrevious();
  EXPECT_EQ(view.selected(), 2);
  EXPECT_EQ(view.selectedTarget(), -1);  // the unresolved one: following it gives "no help"
  view.selectPrevious();
  EXPECT_EQ(view.selectedTarget(), 2);
}

TEST(HelpViewport, EnterDoesNothingOnATopicWithoutReferences) {
  auto file = fixture("simple.hlp");
  HelpViewport view(46, 16);
  view.show(file.topic(3));
  view.selectPrevious();
  view.selectNext();
  EXPECT_EQ(view.selected(), -1);
  EXPECT_FALSE(view.selectedTarget());
}

TEST(HelpViewport, ANewTopicStartsAtTheTopWithTheFirstReference) {
  auto file = fixture("demo32.hlp");
  std::size_t context = 0;
  while (context < file.index().size() && file.topic(context).crossRefs.size() < 2) ++context;
  ASSERT_LT(context, file.index().size());
  HelpViewport view(46, 5);
  view.show(file.topic(context));
  view.scrollLines(3);
  view.selectNext();
  ASSERT_NE(view.selected(), 0);
  view.show(file.topic(context));
  EXPECT_EQ(view.top(), 0);
  EXPECT_EQ(view.left(), 0);
  EXPECT_EQ(view.selected(), 0);
}

TEST(HelpViewport, SelectingScrollsJustFarEnough) {
  auto file = fixture("contexts.hlp");  // context 0: seven lines, both references on the last
  HelpViewport view(46, 2);
  view.show(file.topic(0));
  EXPECT_EQ(view.top(), 0);  // showing does not scroll to the first reference
  view.selectNext();
  EXPECT_EQ(view.top(), 5);  // row 6 is now the last visible row
  view.scrollTo(0, 0);
  view.selectPrevious();
  EXPECT_EQ(view.top(), 5);

  // Sideways: a reference far to the right in a verbatim line.
  HelpTopic wide{{{" " + std::string(59, '.') + "ref\n", false}}, {{7, 61, 3}}};
  HelpViewport narrow(46, 16);
  narrow.show(wide);
  narrow.selectNext();
  EXPECT_EQ(narrow.left(), 60 + 3 - 46);
}

TEST(HelpViewport, APressOnAReferenceSelectsAndFollowsIt) {
  auto file = fixture("crossref.hlp");  // row 0: refs at 4 (width 7) and 19 (width 9); row 1: at 0
  HelpViewport view(46, 16);
  view.show(file.topic(1));
  struct Press {
    int column, row;
    std::optional<std::int32_t> target;
    int selectedAfter;
  };
  const Press presses[] = {
      {3, 0, std::nullopt, 0}, {19, 0, 2, 1}, {27, 0, 2, 1}, {28, 0, std::nullopt, 1},
      {0, 1, -1, 2},           {4, 0, 2, 0},  {0, 5, std::nullopt, 0}, {-1, 0, std::nullopt, 0},
  };
  for (const auto& p : presses) {
    EXPECT_EQ(view.pressAt(p.column, p.row), p.target) << p.column << "," << p.row;
    EXPECT_EQ(view.selected(), p.selectedAfter) << p.column << "," << p.row;
  }
}

TEST(HelpViewport, PressesCountFromTheScrolledCorner) {
  auto file = fixture("contexts.hlp");
  HelpViewport view(10, 2);  // at width 10 the reference "NoContext" is on the sixth line
  view.show(file.topic(12));
  const auto ref = view.layout().crossRefs.at(0);
  ASSERT_EQ(ref.row, 5);
  view.scrollLines(4);
  EXPECT_EQ(view.pressAt(ref.column, ref.row - 4), 0);
  EXPECT_FALSE(view.pressAt(ref.column, ref.row - 5));
}

TEST(HelpViewport, ScrollingStaysInRange) {
  auto file = fixture("layout.hlp");
  HelpViewport view(20, 5);
  view.show(file.topic(7));  // 23 lines, the widest 46 columns
  EXPECT_EQ(view.maxTop(), 18);
  EXPECT_EQ(view.maxLeft(), 26);
  view.scrollLines(-3);
  EXPECT_EQ(view.top(), 0);
  view.scrollPages(1);
  EXPECT_EQ(view.top(), 4);  // a page is one line less than the height
  view.scrollTo(1000, 1000);
  EXPECT_EQ(view.top(), 18);
  EXPECT_EQ(view.left(), 26);
  view.scrollColumns(-1000);
  EXPECT_EQ(view.left(), 0);
}

TEST(HelpViewport, AResizeWrapsAgainAndKeepsTheSelection) {
  auto file = fixture("crossref.hlp");
  HelpViewport view(46, 16);
  view.show(file.topic(1));
  view.selectNext();
  EXPECT_EQ(view.layout().lines.size(), 2u);
  view.resize(20, 16);
  EXPECT_EQ(view.layout().lines.size(), 3u);
  EXPECT_EQ(view.selected(), 1);
  EXPECT_EQ(view.layout().crossRefs[1].row, 1);
}

}  // namespace
}  // namespace quintava
