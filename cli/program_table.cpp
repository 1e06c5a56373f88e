/*
 * Renders a step program as terminal text. programTable gives a row to each step up to the length,
 * then the totals, the range problems that have no row, and the output names; timelineText lays
 * the same steps along a time axis, a row for each output. Both read bit k of a step's mask as
 * output k + 1, and neither keeps state between calls.
 */
#include "cli/program_table.h"

#include <algorithm>
#include <cstdio>

#include "model/program_fingerprint.h"
#include "model/program_ranges.h"
#include "model/timeline.h"

namespace quintava::cli {

namespace {
// The length may be out of range in a program that is still shown, so it is clamped before it
// bounds the loop over the steps.
int lengthOf(const StepProgram& program) { return std::clamp<int>(program.programLength, 0, kMaxSteps); }
// "12345678": a digit over each output's lamp.
std::string outputNumbers() {
  std::string digits;
  for (int k = 0; k < kController.outputs; ++k) digits += std::to_string((k + 1) % 10);
  return digits;
}
}  // namespace

std::string programTable(const StepProgram& program, bool fast, const OutputNames& names) {
  // Lamps in plain ASCII, so the table reads the same in every locale and without colour.
  const std::string header = "step  " + outputNumbers() + "  delay";
  std::string text = header + (fast ? " at Fast speed\n" : "\n");
  const std::vector<RangeProblem> problems = rangeProblems(program);
  char row[64];
  for (int i = 0; i < lengthOf(program); ++i) {
    std::string lamps;
    // Bit 0 is the leftmost lamp: with eight outputs a mask of 133 (128 + 4 + 1) reads #.#....#.
    for (int k = 0; k < kController.outputs; ++k) lamps += ((program.stepOutputs[i] >> k) & 1) ? '#' : '.';
    std::snprintf(row, sizeof row, "%4d  %s  %7s", i + 1, lamps.c_str(), durationText(stepTenths(program, i, fast), fast).c_str());
    text += row;
    // A value the controller cannot hold is marked where it stands.
    for (const RangeProblem& p : problems)
      if (p.step == i + 1) text += "  ! " + rangeProblemText(p).substr(rangeProblemText(p).find(':') + 2);
    text += "\n";
  }
  std::snprintf(row, sizeof row, ": %.0f s at normal speed, %.1f s at fast speed\n", runningSeconds(program, false),
                runningSeconds(program, true));
  text += stepsText(lengthOf(program)) + row;
  text += "fingerprint " + fingerprintText(programFingerprint(program)) + "\n";
  // Step 0 marks a problem of the length itself; that and one in a slot past the length have no
  // row above.
  for (const RangeProblem& p : problems)
    if (p.step == 0 || p.step > lengthOf(program)) text += "! " + rangeProblemText(p) + "\n";
  std::string named;
  for (int k = 0; k < kOutputCount; ++k)
    if (const std::string& name = names.name[static_cast<std::size_t>(k)]; !name.empty())
      named += (named.empty() ? "names: " : ", ") + std::to_string(k + 1) + " " + name;
  return named.empty() ? text : text + named + "\n";
}

std::string timelineText(const StepProgram& program, int width, bool fast, const OutputNames& names) {
  constexpr int kLabel = 6;  // "out 1 "
  // The label takes 6 columns and the closing mark 1, so a width of 80 leaves 73 cells.
  const int columns = std::max(1, width - kLabel - 1);
  const Timeline t = layoutTimeline(program, columns, fast);
  const int shown = std::min(t.width, columns);
  std::string numbers(static_cast<std::size_t>(shown), ' ');
  int freeFrom = 0;
  for (const TimelineBlock& b : t.blocks) {
    const std::string n = std::to_string(b.step + 1);
    // A number that would touch the last one or pass the edge is left out: step 9 at column 10
    // makes column 12 the next free one.
    if (b.column < freeFrom || b.column + static_cast<int>(n.size()) > shown) continue;
    numbers.replace(static_cast<std::size_t>(b.column), n.size(), n);
    freeFrom = b.column + static_cast<int>(n.size()) + 1;
  }
  std::string text = "step  " + numbers + "\n";
  for (int k = 0; k < kController.outputs; ++k) {
    std::string row = outputLabel(names, k, kLabel - 1);
    row.resize(kLabel, ' ');
    for (int cell = 0; cell < shown; ++cell) {
      const int step = stepAt(t, cell);
      const bool on = ((program.stepOutputs[static_cast<std::size_t>(step)] >> k) & 1) != 0;
      // The bar shows where a step begins only while the output is off; an output on across two
      // steps is one unbroken run.
      row += on ? '#' : (cell == t.blocks[static_cast<std::size_t>(step)].column ? '|' : '.');
    }
    text += row + (t.fits ? "|" : ">") + "\n";  // the end of the program, or more to the right
  }
  return text;
}

}  // namespace quintava::cli
