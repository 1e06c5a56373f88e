// The one player of the program: the simulated controller's lamps and the overview's dry run, on a
// clock the test moves by hand.
#include "model/program_player.h"

#include <gtest/gtest.h>

#include <vector>

namespace quintava {
namespace {

using Clock = ProgramPlayer::Clock;
using std::chrono::milliseconds;

// A program of the given steps (outputs, delay) with the settings a settings byte carries.
PlayedProgram played(std::uint8_t settingsByte, const std::vector<std::pair<int, int>>& steps) {
  StepProgram p;
  initStepProgram(p);
  p.programLength = static_cast<std::int16_t>(steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    p.stepOutputs[i] = static_cast<std::uint16_t>(steps[i].first);
    p.stepDelays[i] = static_cast<std::int16_t>(steps[i].second);
  }
  return playedProgramOf(p, settingsOfByte(settingsByte));
}

TEST(ProgramPlayer, ReadsEachSetting) {
  const Clock::time_point t0{};
  const std::vector<std::pair<int, int>> steps{{0x01, 2}, {0x80, 1}};
  struct Case {
    const char* name;
    std::uint8_t settings;
    std::vector<milliseconds> presses;  // presses at these times before looking
    milliseconds at;
    int step;  // -1: not playing
    int outputs;
  };
  const Case cases[] = {
      {"power on plays at once", 0x00, {}, milliseconds(0), 0, 0x01},
      {"delay in seconds", 0x00, {}, milliseconds(2000), 1, 0x80},
      {"repeat starts over", 0x00, {}, milliseconds(3000), 0, 0x01},
      {"one time keeps the last state", 0x02, {}, milliseconds(3500), -1, 0x80},
      {"one time clear turns all off", 0x0A, {}, milliseconds(3500), -1, 0x00},
      {"fast is tenths of a second", 0x04, {}, milliseconds(200), 1, 0x80},
      {"button waits", 0x01, {}, milliseconds(5000), -1, 0x00},
      {"button starts", 0x01, {milliseconds(5000)}, milliseconds(5000), 0, 0x01},
      {"step mode ignores delays", 0x10, {}, milliseconds(9000), 0, 0x01},
      {"step mode moves on each pulse", 0x10, {milliseconds(1)}, milliseconds(2), 1, 0x80},
  };
  for (const Case& c : cases) {
    ProgramPlayer player;
    player.load(played(c.settings, steps), t0);
    for (milliseconds p : c.presses) {
      player.advance(t0 + p);
      player.press(t0 + p);
    }
    player.advance(t0 + c.at);
    EXPECT_EQ(player.step(), c.step) << c.name;
    EXPECT_EQ(player.outputs(), c.outputs) << c.name;
  }
}

TEST(ProgramPlayer, IdleHasNoTimerToWakeFor) {
  ProgramPlayer player;
  player.load(played(0x01, {{1, 1}}), Clock::time_point{});  // waits for the button
  EXPECT_FALSE(player.nextChange().has_value());
  player.load(played(0x10, {{1, 1}}), Clock::time_point{});  // step mode
  EXPECT_FALSE(player.nextChange().has_value());
}

TEST(ProgramPlayer, PlaysTheStepProgramAsADownloadWouldLeaveIt) {
  StepProgram p;
  initStepProgram(p);
  p.programLength = 2;
  p.stepOutputs[0] = 0x0305;  // bits above bit 7 never reach the controller
  p.stepDelays[1] = 3;
  ProgramPlayer player;
  player.load(playedProgramOf(p, DeviceSettings{}), Clock::time_point{});
  EXPECT_EQ(player.outputs(), 0x05);
  EXPECT_EQ(player.length(), 2);
  EXPECT_EQ(player.nextChange(), Clock::time_point{} + milliseconds(1000));
}

}  // namespace
}  // namespace quintava
