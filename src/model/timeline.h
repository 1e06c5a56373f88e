#pragma once
// The program laid out along a time axis: one block of cells per step, as wide as its delay
// scaled to the room there is, for the overview and for quintava-cli show.
#include <vector>

#include "model/step_program.h"

namespace quintava {

struct TimelineBlock {
  int step = 0;    // 0-based
  int column = 0;  // first cell, counted from the timeline's start
  int width = 1;   // cells, at least 1
};

struct Timeline {
  std::vector<TimelineBlock> blocks;  // the steps that run: 1 .. the program's length
  int width = 0;                      // cells of all blocks
  bool fits = true;                   // false: wider than the room, shown scrolled
};

// Widths follow the delays, scaled so that the whole program fills `columns` when it can; when
// even a cell a step does not fit, every step gets one cell and the timeline scrolls.
Timeline layoutTimeline(const StepProgram& program, int columns);

// The first cell to show so that `step` is in view, moving `current` as little as it must.
int scrollFor(const Timeline& timeline, int step, int columns, int current);

// The block at a cell of the timeline, or -1.
int stepAt(const Timeline& timeline, int cell);

}  // namespace quintava
