// The edits of a whole program and their undo history, without a screen.
#include <gtest/gtest.h>

#include <optional>

#include "model/number_text.h"
#include "model/program_edits.h"
#include "model/undo_history.h"

namespace quintava {
namespace {

// Step k (0-based) has mask k+1 and delay k+1; the program is `length` steps long.
StepProgram numbered(int length) {
  StepProgram p;
  initStepProgram(p);
  for (int i = 0; i < kMaxSteps; ++i) {
    p.stepOutputs[i] = static_cast<std::uint16_t>(i + 1);
    p.stepDelays[i] = static_cast<std::int16_t>(i % 99 + 1);
    p.delayText[i] = formatDelay(p.stepDelays[i]);
  }
  p.programLength = static_cast<std::int16_t>(length);
  return p;
}

std::vector<int> masks(const StepProgram& p, int n) {
  std::vector<int> m;
  for (int i = 0; i < n; ++i) m.push_back(p.stepOutputs[i]);
  return m;
}

TEST(ProgramEdits, InsertCopiesTheStepBeforeItAndRefusesAtFifty) {
  const struct {
    const char* name;
    int length, at;
    bool done;
    std::vector<int> firstMasks;
    int newLength;
  } cases[] = {
      {"at the first step", 3, 0, true, {1, 1, 2, 3, 4}, 4},
      {"inside", 3, 1, true, {1, 2, 2, 3, 4}, 4},
      {"at the program's end", 3, 2, true, {1, 2, 3, 3, 4}, 4},
      {"with 50 steps", 50, 10, false, {1, 2, 3, 4, 5}, 50},
  };
  for (const auto& c : cases) {
    StepProgram p = numbered(c.length);
    EXPECT_EQ(insertStep(p, c.at), c.done) << c.name;
    EXPECT_EQ(masks(p, 5), c.firstMasks) << c.name;
    EXPECT_EQ(p.programLength, c.newLength) << c.name;
    EXPECT_EQ(p.programModified, c.done) << c.name;
  }
  StepProgram full = numbered(49);
  ASSERT_TRUE(insertStep(full, 0));
  EXPECT_EQ(full.stepOutputs[49], 49) << "the last slot takes what was before it";
}

TEST(ProgramEdits, DeleteMovesTheRestUpAndFreesTheLastSlot) {
  StepProgram p = numbered(3);
  deleteStep(p, 1);
  EXPECT_EQ(masks(p, 3), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(p.programLength, 2);
  EXPECT_EQ(p.stepOutputs[49], 0);
  EXPECT_EQ(p.stepDelays[49], 1);
  EXPECT_EQ(p.delayText[49], " 1");
  StepProgram one = numbered(1);
  deleteStep(one, 0);
  EXPECT_EQ(one.programLength, 1) << "a program keeps one step";
}

TEST(ProgramEdits, OutputsDelaysAndTheEnd) {
  StepProgram p = numbered(5);
  switchOutput(p, 2, 7);
  EXPECT_EQ(p.stepOutputs[2], 3 | 128);
  EXPECT_FALSE(setDelay(p, 0, 0));
  EXPECT_FALSE(setDelay(p, 0, 100));
  EXPECT_TRUE(setDelay(p, 0, 7));
  EXPECT_EQ(p.delayText[0], " 7");
  changeDelay(p, 0, -10);
  EXPECT_EQ(p.stepDelays[0], 1);
  p.stepDelays[1] = 99;
  changeDelay(p, 1, 1);
  EXPECT_EQ(p.stepDelays[1], 99);
  endAfter(p, 1);
  EXPECT_EQ(p.programLength, 2);
}

TEST(ProgramEdits, ARangeIsCopiedCutAndPastedAndAPastePastFiftyIsRefused) {
  StepProgram p = numbered(6);
  const auto run = copySteps(p, 3, 1);  // either order
  ASSERT_EQ(run.size(), 3u);
  EXPECT_EQ(run[0].outputs, 2);
  ASSERT_TRUE(pasteSteps(p, 0, run));
  EXPECT_EQ(masks(p, 9), (std::vector<int>{2, 3, 4, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(p.programLength, 9);
  deleteSteps(p, 0, 2);  // the cut
  EXPECT_EQ(masks(p, 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(p.programLength, 6);
  StepProgram nearlyFull = numbered(48);
  const StepProgram before = nearlyFull;
  EXPECT_FALSE(pasteSteps(nearlyFull, 0, run));
  EXPECT_EQ(nearlyFull, before);
}

TEST(UndoHistory, UndoAndRedoChainsBackToTheSavedStateAndNameTheStepTheyChange) {
  StepProgram p = numbered(3);
  UndoHistory history(p);
  EXPECT_FALSE(history.canUndo());
  switchOutput(p, 2, 1);
  history.note(p);
  deleteStep(p, 1);
  history.note(p);
  history.note(p);  // nothing changed: no new state
  EXPECT_EQ(history.undo(p), std::optional<int>(1)) << "the deleted step comes back";
  EXPECT_EQ(p.programLength, 3);
  EXPECT_TRUE(p.programModified);
  EXPECT_EQ(history.undo(p), std::optional<int>(2)) << "the switched output";
  EXPECT_TRUE(sameSteps(p, numbered(3)));
  EXPECT_FALSE(p.programModified) << "back at the saved state";
  EXPECT_EQ(history.undo(p), std::nullopt);
  EXPECT_EQ(history.redo(p), std::optional<int>(2));
  EXPECT_EQ(history.redo(p), std::optional<int>(1));
  EXPECT_EQ(p.programLength, 2);
  EXPECT_EQ(history.redo(p), std::nullopt);
  // Saved here (the mark cleared when noted); an undo then leaves the saved state and marks the
  // program again.
  p.programModified = false;
  history.note(p);
  ASSERT_TRUE(history.undo(p));
  EXPECT_TRUE(p.programModified);
  ASSERT_TRUE(history.redo(p));
  EXPECT_FALSE(p.programModified);
  // A new change drops what could be redone, and the saved state with it.
  history.undo(p);
  deleteStep(p, 0);
  history.note(p);
  EXPECT_FALSE(history.canRedo());
  ASSERT_TRUE(history.undo(p));
  EXPECT_TRUE(p.programModified) << "the saved state is no longer in the history";
}

// A program noted with its mark clear (just loaded, or saved) is the state a file holds, even when
// its steps are those of a state before: undoing to that one marks the program unsaved.
TEST(UndoHistory, AFileLoadedOverEditsIsTheSavedState) {
  StepProgram p = numbered(3);
  UndoHistory history(p);
  switchOutput(p, 0, 1);
  history.note(p);
  StepProgram loaded = numbered(5);  // a load: two steps more, no unsaved mark
  switchOutput(loaded, 0, 1);
  loaded.programModified = false;
  history.note(loaded);
  EXPECT_EQ(history.undo(loaded), std::optional<int>(3));
  EXPECT_TRUE(loaded.programModified);
  EXPECT_EQ(history.redo(loaded), std::optional<int>(3)) << "the first step the load brought";
  EXPECT_FALSE(loaded.programModified);
}

// With the names it follows, a name is one step of undo among the steps' changes, given back with
// them, and undoing to the saved state clears the mark whichever of the two changed.
TEST(UndoHistory, TheOutputsNamesAreUndoneWithTheSteps) {
  StepProgram p = numbered(3);
  OutputNames names;
  names.name[0] = "pump";
  UndoHistory history(p, &names);
  switchOutput(p, 1, 2);
  history.note(p);
  names.name[0] = "horn";
  p.programModified = true;
  history.note(p);
  history.note(p);  // nothing changed since: no new state
  ASSERT_TRUE(history.undo(p));
  EXPECT_EQ(names.name[0], "pump");
  EXPECT_FALSE(sameSteps(p, numbered(3))) << "only the name went back";
  ASSERT_TRUE(history.undo(p));
  EXPECT_TRUE(sameSteps(p, numbered(3)));
  EXPECT_FALSE(p.programModified);
  ASSERT_TRUE(history.redo(p));
  ASSERT_TRUE(history.redo(p));
  EXPECT_EQ(names.name[0], "horn");
  EXPECT_TRUE(p.programModified);
  EXPECT_FALSE(history.canRedo());
}

TEST(UndoHistory, KeepsAtLeastAHundredLevels) {
  StepProgram p = numbered(1);
  UndoHistory history(p);
  for (int i = 0; i < 150; ++i) {
    changeDelay(p, 0, i % 2 ? -1 : 1);
    switchOutput(p, 0, i % 8);
    history.note(p);
  }
  int undone = 0;
  while (history.undo(p)) ++undone;
  EXPECT_GE(undone, 100);
}

}  // namespace
}  // namespace quintava
