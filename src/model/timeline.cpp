#include "model/timeline.h"

#include <algorithm>

#include "model/held_step.h"
#include "model/running_time.h"

namespace quintava {

namespace {

// The delay the controller runs: the blocks are as long as the steps really are.
int delayOf(const StepProgram& program, int step) { return heldStep(program, step).delay; }

// A step's cells when the longest delay `longest` gets `cells`: in proportion, rounded, at least 1.
int widthFor(int delay, int longest, int cells) { return std::max(1, (2 * delay * cells + longest) / (2 * longest)); }

int totalFor(const std::vector<int>& delays, int longest, int cells) {
  int total = 0;
  for (int d : delays) total += widthFor(d, longest, cells);
  return total;
}

constexpr int kMostCellsToTellApart = 3;
constexpr int kNumberEvery = 5;  // steps between the numbers over the timeline
constexpr int kRoomKeptFree = 8;  // the part of the room a layout for editing leaves free

// A label fits when it stays inside the row and keeps a blank from every label placed.
bool standsApart(const TimelineLabel& label, const std::vector<TimelineLabel>& placed, int width) {
  const int end = label.at + static_cast<int>(label.text.size());
  if (label.at < 0 || end > width) return false;
  for (const TimelineLabel& p : placed)
    if (label.at <= p.at + static_cast<int>(p.text.size()) && p.at <= end) return false;
  return true;
}

// The labels in order of preference: each that stands apart is kept. The result runs left to right.
std::vector<TimelineLabel> placeApart(const std::vector<TimelineLabel>& wanted, int width) {
  std::vector<TimelineLabel> placed;
  for (const TimelineLabel& label : wanted)
    if (standsApart(label, placed, width)) placed.push_back(label);
  std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
  return placed;
}

// One label per block: the cursor's first (moved left where it would leave a row `width` long),
// then those that fit inside their own blocks with a blank after them, which can never touch each
// other, then the rest where they find room.
std::vector<TimelineLabel> blockLabels(const Timeline& timeline, int scroll, int cursor, int width,
                                       std::string (*text)(const StepProgram*, int), const StepProgram* program) {
  std::vector<TimelineLabel> first, inside, rest;
  for (const TimelineBlock& b : timeline.blocks) {
    TimelineLabel label{b.column - scroll, text(program, b.step), b.step};
    const int length = static_cast<int>(label.text.size());
    if (b.step == cursor) {
      label.at = std::min(label.at, width - length);
      first.push_back(label);
    } else {
      (length < b.width ? inside : rest).push_back(label);
    }
  }
  first.insert(first.end(), inside.begin(), inside.end());
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

std::vector<int> delaysOf(const StepProgram& program) {
  const int n = std::clamp<int>(program.programLength, 1, kMaxSteps);
  std::vector<int> delays;
  for (int i = 0; i < n; ++i) delays.push_back(delayOf(program, i));
  return delays;
}

// The blocks at the scale of `cells` cells for a step of `longest` seconds.
Timeline laidOutAt(const StepProgram& program, const std::vector<int>& delays, int longest, int cells, int columns,
                   bool fast) {
  Timeline t;
  t.scaleCells = cells;
  t.scaleDelay = longest;
  long start = 0;
  for (int i = 0; i < static_cast<int>(delays.size()); ++i) {
    const int width = widthFor(delays[static_cast<std::size_t>(i)], longest, cells);
    const int tenths = stepTenths(program, i, fast);
    t.blocks.push_back({i, t.width, width, start, tenths});
    t.width += width;
    start += tenths;
  }
  t.fits = t.width <= columns;
  return t;
}

// Whether the longest and the shortest step differ in width.
bool tellsApart(const Timeline& t, const std::vector<int>& delays) {
  const auto [shortest, longest] = std::minmax_element(delays.begin(), delays.end());
  return *shortest == *longest ||
         t.blocks[static_cast<std::size_t>(shortest - delays.begin())].width !=
             t.blocks[static_cast<std::size_t>(longest - delays.begin())].width;
}

}  // namespace

Timeline layoutTimeline(const StepProgram& program, int columns, bool fast) {
  return layoutTimeline(program, columns, fast, columns);
}

Timeline layoutForEditing(const StepProgram& program, int columns, bool fast) {
  return layoutTimeline(program, columns, fast, columns - columns / kRoomKeptFree);
}

Timeline layoutTimeline(const StepProgram& program, int columns, bool fast, int room) {
  const std::vector<int> delays = delaysOf(program);
  const int longest = *std::max_element(delays.begin(), delays.end());
  const int shortest = *std::min_element(delays.begin(), delays.end());
  // The widest the longest step may be with the whole program in the room.
  int cells = 0;
  while (cells < room && totalFor(delays, longest, cells + 1) <= room) ++cells;
  // The fewest cells that show the longest step wider than the shortest one.
  int least = 1;
  while (longest != shortest && least < kMostCellsToTellApart &&
         widthFor(longest, longest, least) == widthFor(shortest, longest, least))
    ++least;
  return laidOutAt(program, delays, longest, std::max(cells, least), columns, fast);
}

Timeline relayoutTimeline(const StepProgram& program, int columns, bool fast, const Timeline& before) {
  Timeline fitted = layoutForEditing(program, columns, fast);
  if (!before.fits || before.blocks.empty()) return fitted;
  const std::vector<int> delays = delaysOf(program);
  Timeline kept = laidOutAt(program, delays, before.scaleDelay, before.scaleCells, columns, fast);
  const bool keep = kept.fits && 2 * kept.width >= fitted.width && (tellsApart(kept, delays) || !tellsApart(fitted, delays));
  return keep ? kept : fitted;
}

int scrollFor(const Timeline& timeline, int step, int columns, int current) {
  const int blocks = static_cast<int>(timeline.blocks.size());
  if (timeline.width <= columns || step < 0 || step > blocks) return 0;
  // The end of the program is the cell after the last block; the view shows it in its extra cell.
  const TimelineBlock b = step == blocks ? TimelineBlock{step, timeline.width - 1, 1}
                                         : timeline.blocks[static_cast<std::size_t>(step)];
  int first = std::clamp(current, 0, timeline.width - columns);
  if (b.column < first) first = b.column;
  if (b.column + b.width > first + columns) first = b.column + b.width - columns;
  return first;
}

int stepAt(const Timeline& timeline, int cell) {
  for (const TimelineBlock& b : timeline.blocks)
    if (cell >= b.column && cell < b.column + b.width) return b.step;
  return -1;
}

std::vector<TimelineLabel> stepLabels(const Timeline& timeline, int scroll, int columns, int cursor) {
  const int width = columns + 1;
  std::vector<TimelineLabel> wanted = blockLabels(
      timeline, scroll, cursor, width, [](const StepProgram*, int step) { return std::to_string(step + 1); }, nullptr);
  // The first step, every fifth and the cursor's: a step put in or taken out renumbers the steps
  // after it, and a few numbers are sent again, not one over every block.
  wanted.erase(std::remove_if(wanted.begin(), wanted.end(),
                              [cursor](const TimelineLabel& l) { return l.step != cursor && l.step != 0 && (l.step + 1) % kNumberEvery != 0; }),
               wanted.end());
  // "end" over the end of the program, moved left where it would leave the view.
  const int end = timeline.width - scroll;
  if (end >= 0 && end <= columns) wanted.insert(wanted.begin(), {std::min(end, width - 3), "end", -1});
  return placeApart(wanted, width);
}

std::vector<TimelineLabel> delayLabels(const Timeline& timeline, const StepProgram& program, int scroll, int columns,
                                       int cursor) {
  return placeApart(blockLabels(timeline, scroll, cursor, columns,
                                [](const StepProgram* p, int step) { return std::to_string(delayOf(*p, step)); },
                                &program),
                    columns);
}

std::string labelRow(const std::vector<TimelineLabel>& labels, int width) {
  std::string row(static_cast<std::size_t>(std::max(0, width)), ' ');
  for (const TimelineLabel& l : labels)
    if (l.at >= 0 && l.at + static_cast<int>(l.text.size()) <= width)
      row.replace(static_cast<std::size_t>(l.at), l.text.size(), l.text);
  return row;
}

}  // namespace quintava
