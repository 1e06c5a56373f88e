// Laying a program out along the time axis of the overview.
#include "model/timeline.h"

#include <gtest/gtest.h>

#include <vector>

namespace quintava {
namespace {

StepProgram programOf(const std::vector<int>& delays) {
  StepProgram p;
  initStepProgram(p);
  p.programLength = static_cast<std::int16_t>(delays.size());
  for (std::size_t i = 0; i < delays.size(); ++i) p.stepDelays[i] = static_cast<std::int16_t>(delays[i]);
  return p;
}

std::vector<int> widths(const Timeline& t) {
  std::vector<int> w;
  for (const auto& b : t.blocks) w.push_back(b.width);
  return w;
}

TEST(Timeline, WidthsFollowTheDelaysScaledToTheRoom) {
  const struct {
    const char* name;
    std::vector<int> delays;
    int columns;
    std::vector<int> widths;
    bool fits;
  } cases[] = {
      {"one step takes the room", {5}, 60, {60}, true},
      {"in proportion", {1, 2, 1}, 64, {16, 31, 16}, true},
      {"all 1 s share it evenly", {1, 1, 1, 1}, 40, {10, 10, 10, 10}, true},
      {"a long step beside short ones", {99, 1, 1}, 30, {27, 1, 1}, true},  // rounding down: equal delays, equal widths
      {"50 steps of 99 s in 70 cells", std::vector<int>(50, 99), 70, std::vector<int>(50, 1), true},
      {"more steps than cells: one each, scrolled", std::vector<int>(50, 1), 40, std::vector<int>(50, 1), false},
      {"delays out of range count as 1 and 99", {0, 200}, 102, {2, 100}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Timeline t = layoutTimeline(programOf(c.delays), c.columns);
    EXPECT_EQ(widths(t), c.widths);
    EXPECT_EQ(t.fits, c.fits);
    EXPECT_LE(t.fits ? t.width : c.columns, c.columns);
    int column = 0;
    for (const auto& b : t.blocks) {
      EXPECT_EQ(b.column, column);
      column += b.width;
    }
    EXPECT_EQ(t.width, column);
  }
}

TEST(Timeline, OnlyTheStepsThatRunAreLaidOut) {
  StepProgram p = programOf({3, 3, 3});
  p.stepDelays[3] = 9;  // past the length: never played
  const Timeline t = layoutTimeline(p, 30);
  ASSERT_EQ(t.blocks.size(), 3u);
  EXPECT_EQ(stepAt(t, 0), 0);
  EXPECT_EQ(stepAt(t, 29), 2);
  EXPECT_EQ(stepAt(t, 30), -1);
}

TEST(Timeline, ScrollingKeepsTheChosenStepInView) {
  const Timeline t = layoutTimeline(programOf(std::vector<int>(50, 1)), 20);
  EXPECT_EQ(scrollFor(t, 0, 20, 0), 0);
  EXPECT_EQ(scrollFor(t, 25, 20, 0), 6);    // step 26 is the last cell shown
  EXPECT_EQ(scrollFor(t, 10, 20, 6), 6);    // already in view: no move
  EXPECT_EQ(scrollFor(t, 2, 20, 6), 2);     // back to the left
  EXPECT_EQ(scrollFor(t, 49, 20, 0), 30);   // the end
  EXPECT_EQ(scrollFor(layoutTimeline(programOf({1, 2}), 20), 1, 20, 5), 0);  // it fits: no scrolling
}

}  // namespace
}  // namespace quintava
