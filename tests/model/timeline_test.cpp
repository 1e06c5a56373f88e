// Laying a program out along the time axis of the overview.
#include "model/timeline.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/running_time.h"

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
      {"in proportion", {1, 2, 1}, 64, {16, 32, 16}, true},
      {"all 1 s share it evenly", {1, 1, 1, 1}, 40, {10, 10, 10, 10}, true},
      {"a long step beside short ones", {99, 1, 1}, 30, {28, 1, 1}, true},
      {"50 equal steps in 70 cells: one each", std::vector<int>(50, 99), 70, std::vector<int>(50, 1), true},
      {"longer is wider even when it scrolls", {99, 40, 99, 40}, 5, {2, 1, 2, 1}, false},
      {"three cells at most to tell them apart", {99, 98}, 3, {3, 3}, false},
      {"more steps than cells: one each, scrolled", std::vector<int>(50, 1), 40, std::vector<int>(50, 1), false},
      {"delays out of range count as 1 and 99", {0, 200}, 102, {1, 101}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Timeline t = layoutTimeline(programOf(c.delays), c.columns, false);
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

// Each block's start and length are the times the controller plays: the delay in seconds at normal
// speed and in tenths at fast, a delay held out of range as the controller runs it; the running time
// and the words for a time agree with them.
TEST(Timeline, EachStepHasItsTimeAtTheSpeed) {
  const StepProgram p = programOf({10, 5, 0, -9});  // 0 runs as 1; -9 is held as 247, run as 99
  const struct {
    bool fast;
    std::vector<long> starts;
    std::vector<int> tenths;
    double running;
    const char* firstText;
  } cases[] = {
      {false, {0, 100, 150, 160}, {100, 50, 10, 990}, 115.0, "10 s"},
      {true, {0, 10, 15, 16}, {10, 5, 1, 99}, 11.5, "1.0 s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fast ? "fast" : "normal");
    const Timeline t = layoutTimeline(p, 60, c.fast);
    std::vector<long> starts;
    std::vector<int> tenths;
    for (const auto& b : t.blocks) {
      starts.push_back(b.start);
      tenths.push_back(b.tenths);
      EXPECT_EQ(b.tenths, stepTenths(p, b.step, c.fast));
    }
    EXPECT_EQ(starts, c.starts);
    EXPECT_EQ(tenths, c.tenths);
    EXPECT_DOUBLE_EQ(runningSeconds(p, c.fast), c.running);
    EXPECT_EQ(durationText(t.blocks[0].tenths, c.fast), c.firstText);
  }
  EXPECT_EQ(widths(layoutTimeline(p, 60, true)), widths(layoutTimeline(p, 60, false))) << "the speed scales no cell";
  EXPECT_EQ(durationText(5, true), "0.5 s");
  EXPECT_EQ(durationText(990, false), "99 s");
}

TEST(Timeline, OnlyTheStepsThatRunAreLaidOut) {
  StepProgram p = programOf({3, 3, 3});
  p.stepDelays[3] = 9;  // past the length: never played
  const Timeline t = layoutTimeline(p, 30, false);
  ASSERT_EQ(t.blocks.size(), 3u);
  EXPECT_EQ(stepAt(t, 0), 0);
  EXPECT_EQ(stepAt(t, 29), 2);
  EXPECT_EQ(stepAt(t, 30), -1);
}

TEST(Timeline, ScrollingKeepsTheChosenStepInView) {
  const Timeline t = layoutTimeline(programOf(std::vector<int>(50, 1)), 20, false);
  EXPECT_EQ(scrollFor(t, 0, 20, 0), 0);
  EXPECT_EQ(scrollFor(t, 25, 20, 0), 6);    // step 26 is the last cell shown
  EXPECT_EQ(scrollFor(t, 10, 20, 6), 6);    // already in view: no move
  EXPECT_EQ(scrollFor(t, 2, 20, 6), 2);     // back to the left
  EXPECT_EQ(scrollFor(t, 49, 20, 0), 30);   // the end
  EXPECT_EQ(scrollFor(layoutTimeline(programOf({1, 2}), 20, false), 1, 20, 5), 0);  // it fits: no scrolling
  EXPECT_EQ(scrollFor(t, 50, 20, 0), 30);   // past the last step: the end, in the view's extra cell
}

// Two labels stand apart when a blank is between them; every label stays in its row.
void expectApart(const std::vector<TimelineLabel>& labels, int width) {
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_GE(labels[i].at, 0) << labels[i].text;
    EXPECT_LE(labels[i].at + static_cast<int>(labels[i].text.size()), width) << labels[i].text;
    if (i > 0) {
      EXPECT_GT(labels[i].at, labels[i - 1].at + static_cast<int>(labels[i - 1].text.size()))
          << "'" << labels[i - 1].text << "' glued to '" << labels[i].text << "'";
    }
  }
}

const TimelineLabel* labelOf(const std::vector<TimelineLabel>& labels, int step) {
  for (const auto& l : labels)
    if (l.step == step) return &l;
  return nullptr;
}

// 50 long steps, 99 s and 40 s in turn, in the overview of an 80-, 120- and 200-column screen (its
// timeline has the screen's width less 9 cells), and a short program.
TEST(Timeline, LongProgramsAreDrawnTrulyAtEveryWidth) {
  std::vector<int> alternating;
  for (int i = 0; i < 50; ++i) alternating.push_back(i % 2 == 0 ? 99 : 40);
  const struct {
    const char* name;
    std::vector<int> delays;
    int columns;
    bool scrolls;
  } cases[] = {
      {"50 steps at 80 columns", alternating, 71, true},
      {"50 steps at 120 columns", alternating, 111, false},
      {"50 steps at 200 columns", alternating, 191, false},
      {"3 steps at 80 columns", {42, 5, 10}, 71, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const StepProgram p = programOf(c.delays);
    const Timeline t = layoutTimeline(p, c.columns, false);
    const int last = static_cast<int>(c.delays.size()) - 1;
    EXPECT_EQ(!t.fits, c.scrolls);
    // Longer delays, wider steps.
    for (const auto& a : t.blocks)
      for (const auto& b : t.blocks)
        if (c.delays[static_cast<std::size_t>(a.step)] > c.delays[static_cast<std::size_t>(b.step)]) {
          EXPECT_GT(a.width, b.width) << "step " << a.step + 1 << " beside step " << b.step + 1;
        }
    // The room is used: all of it when the view scrolls, nine tenths at least when it fits.
    EXPECT_GE(10 * t.width, 9 * c.columns) << t.width;
    // Home, then End: the cursor's step in view, its number and delay shown, and the end apart.
    int scroll = 0;
    for (int cursor : {0, last, last + 1}) {
      scroll = scrollFor(t, cursor, c.columns, scroll);
      const auto steps = stepLabels(t, scroll, c.columns, cursor);
      const auto delays = delayLabels(t, p, scroll, c.columns, cursor);
      expectApart(steps, c.columns + 1);
      expectApart(delays, c.columns);
      if (cursor > last) {
        ASSERT_NE(labelOf(steps, -1), nullptr) << "no end after End and Right";
        continue;
      }
      // A step with room for its delay inside its block shows it (the cursor's here is inside its own).
      if (cursor == 0) {
        for (const auto& block : t.blocks) {
          const auto text = std::to_string(c.delays[static_cast<std::size_t>(block.step)]);
          if (static_cast<int>(text.size()) < block.width && block.column - scroll >= 0 &&
              block.column - scroll + block.width <= c.columns) {
            EXPECT_NE(labelOf(delays, block.step), nullptr) << "step " << block.step + 1 << ": " << labelRow(delays, c.columns);
          }
        }
      }
      const TimelineBlock& b = t.blocks[static_cast<std::size_t>(cursor)];
      EXPECT_GE(b.column - scroll, 0);
      EXPECT_LE(b.column + b.width - scroll, c.columns) << "the cursor's step out of view";
      ASSERT_NE(labelOf(delays, cursor), nullptr) << labelRow(delays, c.columns);
      EXPECT_EQ(labelOf(delays, cursor)->text, std::to_string(c.delays[static_cast<std::size_t>(cursor)]));
      if (cursor == last) {
        ASSERT_NE(labelOf(steps, -1), nullptr) << "no end after End";
        if (!c.scrolls) {
          EXPECT_EQ(labelOf(steps, -1)->at, std::min(t.width, c.columns - 2));
        }
      }
    }
  }
}

// Labels with room in their own blocks come before one that would run into its neighbour's block,
// and the cursor's comes before them all; step numbers are the first, every fifth and the cursor's.
TEST(Timeline, ALabelThatWouldTouchItsNeighbourIsLeftOutAndTheCursorsComesFirst) {
  const StepProgram p = programOf({99, 1, 99});
  const Timeline t = layoutTimeline(p, 30, false);  // 14, 1 and 14 cells
  EXPECT_EQ(labelRow(stepLabels(t, 0, 30, 0), 31), "1                           end") << "3 is not a fifth";
  EXPECT_EQ(labelRow(delayLabels(t, p, 0, 30, 0), 30), "99             99             ");
  EXPECT_EQ(labelRow(stepLabels(t, 0, 30, 1), 31), "1             2             end");
  EXPECT_EQ(labelRow(delayLabels(t, p, 0, 30, 1), 30), "99            1               ");
  const Timeline twelve = layoutTimeline(programOf(std::vector<int>(12, 10)), 60, false);  // 5 cells each
  EXPECT_EQ(labelRow(stepLabels(twelve, 0, 60, 6), 61), "1                   5         7              10           end");
}

}  // namespace
}  // namespace quintava

namespace quintava {
namespace {

// An editor's layout leaves an eighth of the room; an edit keeps its scale, so the blocks before the
// edited step stay as they were, while the program fits and fills at least half of a new layout.
TEST(Timeline, AnEditKeepsTheScaleWhileTheProgramFits) {
  const Timeline before = layoutForEditing(programOf({10, 20, 30}), 80, false);
  ASSERT_EQ(widths(before), (std::vector<int>{12, 23, 35})) << "seven eighths of 80 cells";
  const struct {
    const char* what;
    std::vector<int> delays;
    std::vector<int> widths;
  } cases[] = {
      {"a delay longer: the others keep their cells", {10, 25, 30}, {12, 29, 35}},
      {"a longest step longer still, within the room", {10, 20, 36}, {12, 23, 42}},
      {"a step put in that leaves the room: laid out anew", {10, 20, 30, 30}, widths(layoutForEditing(programOf({10, 20, 30, 30}), 80, false))},
      {"less than half of a new layout: laid out anew", {10}, {70}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(widths(relayoutTimeline(programOf(c.delays), 80, false, before)), c.widths) << c.what;
  const Timeline scrolled = layoutTimeline(programOf(std::vector<int>(50, 1)), 20, false);
  ASSERT_FALSE(scrolled.fits);
  EXPECT_EQ(widths(relayoutTimeline(programOf({1, 2}), 20, false, scrolled)), widths(layoutForEditing(programOf({1, 2}), 20, false)))
      << "a layout that did not fit gives no scale to keep";
}

}  // namespace
}  // namespace quintava
