#pragma once
// The program laid out along a time axis: one block of cells per step, as wide as its delay
// scaled to the room there is, with each step's start and length in time, and the labels over and
// under it, for the overview and for quintava-cli show.
#include <string>
#include <vector>

#include "model/step_program.h"

namespace quintava {

struct TimelineBlock {
  int step = 0;    // 0-based
  int column = 0;  // first cell, counted from the timeline's start
  int width = 1;   // cells, at least 1
  long start = 0;  // tenths of a second from the program's start to the step's
  int tenths = 10; // how long the step lasts at the speed the timeline was laid out for
};

struct Timeline {
  std::vector<TimelineBlock> blocks;  // the steps that run: 1 .. the program's length
  int width = 0;                      // cells of all blocks; the end of the program stands in the next
  bool fits = true;                   // false: wider than the room, shown scrolled
  // The scale: a step of `scaleDelay` seconds is `scaleCells` cells wide, the others in proportion.
  int scaleCells = 1, scaleDelay = 1;
};

// Every step gets at least one cell and the longest step the most; the others are as wide as their
// delays in proportion to it (equal delays, equal widths). The longest step is as wide as the room
// allows. Where that cannot show the longest step wider than the shortest, it gets the fewest
// cells (at most 3) that do, and the timeline is wider than the room and scrolls.
// Times are at fast speed (tenths of seconds) when `fast`, else at normal speed.
Timeline layoutTimeline(const StepProgram& program, int columns, bool fast);
// As layoutTimeline, for `room` of the `columns` cells (the timeline fits or scrolls in `columns`).
Timeline layoutTimeline(const StepProgram& program, int columns, bool fast, int room);
// Laid out for an editor: in seven eighths of the room, so that the edits after it keep the scale.
Timeline layoutForEditing(const StepProgram& program, int columns, bool fast);

// The program laid out again after an edit: at the scale of `before` while the program still fits
// the room at it and uses at least half of what a new fit would, so an edit moves only the blocks
// after the step it changed (and a terminal is sent only those); otherwise laid out anew.
Timeline relayoutTimeline(const StepProgram& program, int columns, bool fast, const Timeline& before);

// The first cell to show so that `step` is in view, moving `current` as little as it must. The
// step after the last (the program's length) is the end of the program.
int scrollFor(const Timeline& timeline, int step, int columns, int current);

// The block at a cell of the timeline, or -1.
int stepAt(const Timeline& timeline, int cell);

// A text over or under the timeline, at a cell of the view (0 is the first cell shown).
struct TimelineLabel {
  int at = 0;
  std::string text;
  int step = -1;  // the step it names, -1 for the end
};

// The numbers of the first step, every fifth and the cursor's at the start of their blocks and
// "end" at the end of the program, for the view
// of `columns` cells from `scroll` (and the cell after them, where the end may stand). "end" and the
// number of `cursor` come first (moved left where they would leave the view), then the labels that
// fit inside their own blocks; a label that would touch another or leave the view is left out.
std::vector<TimelineLabel> stepLabels(const Timeline& timeline, int scroll, int columns, int cursor);
// The delays at the start of their blocks, placed as the step numbers are.
std::vector<TimelineLabel> delayLabels(const Timeline& timeline, const StepProgram& program, int scroll, int columns,
                                       int cursor);
// The labels written into a row of blanks `width` cells long.
std::string labelRow(const std::vector<TimelineLabel>& labels, int width);

}  // namespace quintava
