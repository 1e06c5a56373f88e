// The simulator's own logic: EEPROM file, recovery from a host that gave up, the player, options.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "device/protocol.h"
#include "sim/controller_engine.h"
#include "sim/eeprom.h"
#include "sim/program_player.h"
#include "sim/sim_options.h"

namespace quintava::sim {
namespace {

using Clock = ProgramPlayer::Clock;
using std::chrono::milliseconds;

std::string tempPath(const char* name) {
  return std::string(::testing::TempDir()) + "/" + name + std::to_string(::getpid());
}

TEST(Eeprom, RoundTripsThroughItsFileAndRefusesOtherSizes) {
  const std::string path = tempPath("eeprom");
  std::string error;
  std::remove(path.c_str());
  auto blank = loadEeprom(path, error);  // missing: a blank controller
  ASSERT_TRUE(blank.has_value()) << error;
  EXPECT_EQ(blank->programLength, 1);
  EXPECT_EQ(blank->steps[1], 1);
  EXPECT_EQ(blank->steps[0], 0);

  Eeprom e = *blank;
  e.settingsByte = 0x1F;
  e.programLength = 50;
  e.steps[98] = 0xFF;
  e.steps[99] = 200;
  ASSERT_TRUE(saveEeprom(path, e, error)) << error;
  auto back = loadEeprom(path, error);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->settingsByte, 0x1F);
  EXPECT_EQ(back->programLength, 50);
  EXPECT_EQ(back->steps, e.steps);

  std::ofstream(path, std::ios::trunc) << "short";
  EXPECT_FALSE(loadEeprom(path, error).has_value());
  EXPECT_NE(error.find("102"), std::string::npos);
  std::remove(path.c_str());
}

TEST(ControllerEngine, TakesACommandAgainAfterTheHostGaveUpMidRecord) {
  ControllerEngine engine;
  EXPECT_EQ(engine.receive(kCmdDownload), std::vector<std::uint8_t>{kAck});
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(engine.receive(0).empty());
  EXPECT_TRUE(engine.midRecord());
  // Without the reset 'e' would be taken as the sixth header byte.
  engine.hostWentQuiet();
  EXPECT_EQ(engine.receive(kCmdSettings), std::vector<std::uint8_t>{kAck});
  EXPECT_FALSE(engine.takeStored());
}

TEST(ControllerEngine, IgnoresBytesThatAreNoCommand) {
  ControllerEngine engine;
  for (int b : {0x00, 0x37, 0x6E, 0xFF}) EXPECT_TRUE(engine.receive(static_cast<std::uint8_t>(b)).empty());
  EXPECT_FALSE(engine.midRecord());
}

Eeprom program(std::uint8_t settings, std::vector<std::pair<int, int>> steps) {
  Eeprom e = blankEeprom();
  e.settingsByte = settings;
  e.programLength = static_cast<std::uint8_t>(steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    e.steps[2 * i] = static_cast<std::uint8_t>(steps[i].first);
    e.steps[2 * i + 1] = static_cast<std::uint8_t>(steps[i].second);
  }
  return e;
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
    player.load(program(c.settings, steps), t0);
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
  player.load(program(0x01, {{1, 1}}), Clock::time_point{});  // waits for the button
  EXPECT_FALSE(player.nextChange().has_value());
  player.load(program(0x10, {{1, 1}}), Clock::time_point{});  // step mode
  EXPECT_FALSE(player.nextChange().has_value());
}

TEST(SimOptions, FaultSwitchesAndBadArguments) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    int failBlock, badBlockSum, badStatus, silentAfter;
  };
  const Case cases[] = {
      {{"--fail-block", "5"}, true, 4, -1, -1, -1},
      {{"--bad-block-sum", "1", "--bad-status", "3"}, true, -1, 0, 2, -1},
      {{"--silent-after", "37"}, true, -1, -1, -1, 37},
      {{"--fail-block", "0"}, false, -1, -1, -1, -1},
      {{"--fail-block", "6"}, false, -1, -1, -1, -1},
      {{"--silent-after", "x"}, false, -1, -1, -1, -1},
      {{"--bogus"}, false, -1, -1, -1, -1},
      {{"--link", "a", "--device", "b"}, false, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv{const_cast<char*>("quintava-sim")};
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    SimOptions options;
    std::string error;
    const bool ok = parseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
    EXPECT_EQ(ok, c.ok) << c.args.front();
    if (!ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(options.faults.failBlock, c.failBlock);
    EXPECT_EQ(options.faults.badBlockSum, c.badBlockSum);
    EXPECT_EQ(options.faults.badStatus, c.badStatus);
    EXPECT_EQ(options.faults.silentAfter, c.silentAfter);
  }
}

}  // namespace
}  // namespace quintava::sim
