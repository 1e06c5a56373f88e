#pragma once
// Operations on a run of steps (first..last, 0-based, inside the program), as the overview makes
// them on its chosen run: rotate, move, and the changes of the "Chosen steps" dialog. Each either
// does all it says or, refused, changes nothing; what it does sets the unsaved mark.
#include <string>

#include "model/step_program.h"

namespace quintava {

enum class RunResult {
  Done,
  AtStart,          // a move left of step 1
  AtEnd,            // a move right of the program's last step
  DelayOutOfRange,  // a delay outside 1..99
  ScaleOutOfRange,  // a scale outside kScaleRange
  EveryOutOfRange,  // a fill "every K-th" outside 1..kMaxSteps
  OutputOutOfRange, // an output outside 0..7 (out 1..8)
};

// What the screen says for a refusal; empty for Done.
std::string runResultText(RunResult result);

struct ScaleRange {
  int least, most;
};
constexpr ScaleRange kScaleRange{1, 999};  // per cent

// The steps of the run one place on, in a ring: to the left the first goes last, to the right the
// last comes first.
RunResult rotateRun(StepProgram& program, int first, int last, bool toTheLeft);
// The run one place to the left (by -1) or right (by +1): the step beside it goes to its other
// side. It never leaves the program: refused at step 1 and at the program's last step.
RunResult moveRun(StepProgram& program, int first, int last, int by);

struct RunChange {
  enum class Kind { SetDelays, ScaleDelays, OutputOn, OutputOff, OutputOver, InvertOutputs, FillEvery };
  Kind kind = Kind::SetDelays;
  // The delay (SetDelays), per cent (ScaleDelays), output 0..7 (Output*), K (FillEvery).
  int value = 0;
};

// SetDelays: every delay `value`. ScaleDelays: each delay times `value` per cent, rounded half up
// and kept to 1..99. Output*: that output switched on, off or over in every step. InvertOutputs:
// all eight over. FillEvery: the run's first step and every K-th after it take the first's outputs.
RunResult changeRun(StepProgram& program, int first, int last, const RunChange& change);

}  // namespace quintava
