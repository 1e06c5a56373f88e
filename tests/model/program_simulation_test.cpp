// The program played without waiting: hand-computed tables of what the outputs are at a time, after
// some clock pulses, and every change of a pass, under each run setting.
#include "model/program_simulation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quintava {
namespace {

// Step 1: out 1 for 2 s; step 2: out 2 for 1 s; step 3: out 8 for 3 s (6 s at normal speed, 0.6 s
// at fast), with the settings a settings byte carries.
PlayedProgram threeSteps(std::uint8_t settingsByte) {
  StepProgram p;
  initStepProgram(p);
  const int masks[] = {0x01, 0x02, 0x80}, delays[] = {2, 1, 3};
  for (int i = 0; i < 3; ++i) {
    p.stepOutputs[i] = static_cast<std::uint16_t>(masks[i]);
    p.stepDelays[i] = static_cast<std::int16_t>(delays[i]);
  }
  p.programLength = 3;
  return playedProgramOf(p, settingsOfByte(settingsByte));
}

// "step:outputs", the step 1-based and "end" once a one-time run has ended.
std::string placeOf(const PlayedMoment& m) {
  return (m.step < 0 ? std::string("end") : std::to_string(m.step + 1)) + ":" + std::to_string(m.outputs);
}

constexpr std::uint8_t kRepeat = 0x00, kButton = 0x01, kOneTime = 0x02, kFast = 0x04, kClear = 0x08, kStepMode = 0x10;

TEST(ProgramSimulation, TheOutputsAtATime) {
  const struct {
    std::uint8_t settings;
    long ms;
    const char* place;
  } cases[] = {
      {kRepeat, 0, "1:1"},
      {kRepeat, 1999, "1:1"},
      {kRepeat, 2000, "2:2"},  // on a step's end: the next step
      {kRepeat, 3000, "3:128"},
      {kRepeat, 5999, "3:128"},
      {kRepeat, 6000, "1:1"},  // again from step 1
      {kRepeat, 6000L * 1000000 + 2500, "2:2"},
      {kOneTime, 5999, "3:128"},
      {kOneTime, 6000, "end:128"},  // the last state stays
      {kOneTime, 99000000, "end:128"},
      {kOneTime | kClear, 6000, "end:0"},
      {kRepeat | kClear, 6000, "1:1"},  // the end state is for a one-time run only
      {kFast, 199, "1:1"},
      {kFast, 200, "2:2"},
      {kFast, 300, "3:128"},
      {kFast, 600, "1:1"},
      {kFast | kOneTime | kClear, 600, "end:0"},
      {kButton, 2500, "2:2"},  // counted from the press
      {kStepMode, 9000, "1:1"},  // time moves nothing in step mode
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("settings " + std::to_string(c.settings) + " at " + std::to_string(c.ms) + " ms");
    const PlayedMoment m = momentAt(threeSteps(c.settings), c.ms);
    EXPECT_EQ(placeOf(m), c.place);
    EXPECT_EQ(m.at, c.ms);
  }
}

TEST(ProgramSimulation, TheOutputsAfterClockPulses) {
  const struct {
    std::uint8_t settings;
    long pulses;
    const char* place;
  } cases[] = {
      {kStepMode, 0, "1:1"},
      {kStepMode, 1, "2:2"},
      {kStepMode, 2, "3:128"},
      {kStepMode, 3, "1:1"},
      {kStepMode, 3000000001, "2:2"},
      {kStepMode | kOneTime, 2, "3:128"},
      {kStepMode | kOneTime, 3, "end:128"},
      {kStepMode | kOneTime, 100, "end:128"},
      {kStepMode | kOneTime | kClear, 3, "end:0"},
      {kStepMode | kOneTime | kButton, 3, "end:128"},
      {kStepMode | kOneTime | kButton, 4, "1:1"},  // the button starts it again
      {kStepMode | kOneTime | kButton, 4000000001, "2:2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("settings " + std::to_string(c.settings) + " after " + std::to_string(c.pulses) + " pulses");
    EXPECT_EQ(placeOf(momentAfterPulses(threeSteps(c.settings), c.pulses)), c.place);
  }
}

TEST(ProgramSimulation, EveryChangeOfAPass) {
  const struct {
    std::uint8_t settings;
    std::vector<std::pair<long, std::string>> changes;
    bool repeats;
  } cases[] = {
      {kRepeat, {{0, "1:1"}, {2000, "2:2"}, {3000, "3:128"}, {6000, "1:1"}}, true},
      {kOneTime, {{0, "1:1"}, {2000, "2:2"}, {3000, "3:128"}, {6000, "end:128"}}, false},
      {kOneTime | kClear, {{0, "1:1"}, {2000, "2:2"}, {3000, "3:128"}, {6000, "end:0"}}, false},
      {kFast, {{0, "1:1"}, {200, "2:2"}, {300, "3:128"}, {600, "1:1"}}, true},
      {kStepMode, {{0, "1:1"}, {1, "2:2"}, {2, "3:128"}, {3, "1:1"}}, true},
      {kStepMode | kOneTime | kClear, {{0, "1:1"}, {1, "2:2"}, {2, "3:128"}, {3, "end:0"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("settings " + std::to_string(c.settings));
    const PlayedChanges played = playedChanges(threeSteps(c.settings));
    std::vector<std::pair<long, std::string>> changes;
    for (const PlayedMoment& m : played.moments) changes.emplace_back(m.at, placeOf(m));
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(played.repeats, c.repeats);
  }
  // One step repeated: its restart is the only change.
  PlayedProgram one = threeSteps(kRepeat);
  one.length = 1;
  const PlayedChanges single = playedChanges(one);
  ASSERT_EQ(single.moments.size(), 2u);
  EXPECT_EQ(single.moments[1].at, 2000);
  EXPECT_TRUE(single.repeats);
}

}  // namespace
}  // namespace quintava
