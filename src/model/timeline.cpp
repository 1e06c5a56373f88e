#include "model/timeline.h"

#include <algorithm>

namespace quintava {

Timeline layoutTimeline(const StepProgram& program, int columns) {
  Timeline t;
  const int n = std::clamp<int>(program.programLength, 1, kMaxSteps);
  long total = 0;
  for (int i = 0; i < n; ++i) total += std::clamp<int>(program.stepDelays[i], 1, 99);
  t.fits = n <= columns;
  // Each step has its one cell; the rest of the room is shared out in proportion to the delays.
  const long spare = t.fits ? columns - n : 0;
  for (int i = 0; i < n; ++i) {
    const long delay = std::clamp<int>(program.stepDelays[i], 1, 99);
    const int width = 1 + static_cast<int>(spare * delay / total);
    t.blocks.push_back({i, t.width, width});
    t.width += width;
  }
  return t;
}

int scrollFor(const Timeline& timeline, int step, int columns, int current) {
  if (timeline.width <= columns || step < 0 || step >= static_cast<int>(timeline.blocks.size())) return 0;
  const TimelineBlock& b = timeline.blocks[static_cast<std::size_t>(step)];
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

}  // namespace quintava
