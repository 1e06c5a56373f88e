// The simulator's own logic: EEPROM file, recovery from a host that gave up, the player, options.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "device/protocol.h"
#include "sim/controller_engine.h"
#include "sim/eeprom.h"
#include "sim/sim_options.h"
#include "sim/wire_schedule.h"

namespace quintava::sim {
namespace {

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

// A link flaky for a while: the faults last for the first commands, bytes that are none not counted.
TEST(ControllerEngine, FaultsForTheFirstCommandsOnlyEndThere) {
  Faults faults;
  faults.wrongAck = true;
  faults.faultyCommands = 2;
  ControllerEngine engine(blankEeprom(), faults);
  EXPECT_EQ(engine.receive(kCmdRead), std::vector<std::uint8_t>{kOtherByte});
  EXPECT_TRUE(engine.receive(0).empty());
  EXPECT_EQ(engine.receive(kCmdSettings), std::vector<std::uint8_t>{kOtherByte});
  const std::vector<std::uint8_t> read = engine.receive(kCmdRead);
  ASSERT_EQ(read.size(), 2 + 2 * kMaxSteps);  // the acknowledgement, the steps and their sum
  EXPECT_EQ(read.front(), kAck);
  EXPECT_EQ(engine.receive(kCmdSettings), std::vector<std::uint8_t>{kAck});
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

TEST(Eeprom, IsPlayedWithItsSettingsByteLengthMasksAndDelays) {
  const PlayedProgram played = playedProgramOf(program(0x1A, {{0x81, 7}, {0x02, 200}}));
  EXPECT_EQ(played.settings.clockMode, 1);
  EXPECT_EQ(played.settings.endState, 1);
  EXPECT_EQ(played.settings.periodicity, 1);
  EXPECT_EQ(played.settings.speed, 0);
  EXPECT_EQ(played.length, 2);
  EXPECT_EQ(played.outputs[0], 0x81);
  EXPECT_EQ(played.delays[1], 200);
}

TEST(SimOptions, FaultSwitchesAndBadArguments) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    int failBlock, badBlockSum, badStatus, silentAfter, faultyCommands = -1;
  };
  const Case cases[] = {
      {{"--fail-block", "5"}, true, 4, -1, -1, -1},
      {{"--bad-block-sum", "1", "--bad-status", "3"}, true, -1, 0, 2, -1},
      {{"--silent-after", "37"}, true, -1, -1, -1, 37},
      {{"--silent", "--faults-for", "2"}, true, -1, -1, -1, -1, 2},
      {{"--fail-block", "0"}, false, -1, -1, -1, -1},
      {{"--fail-block", "6"}, false, -1, -1, -1, -1},
      {{"--silent-after", "x"}, false, -1, -1, -1, -1},
      {{"--faults-for", "-1"}, false, -1, -1, -1, -1},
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
    EXPECT_EQ(options.faults.faultyCommands, c.faultyCommands);
  }
}

// Each reply byte arrives a byte time after the one before, on one schedule: a late wake-up moves no
// byte after it, a reply ready while the wire still carries the one before follows it, and a reply
// after a quiet wire starts when it is ready.
TEST(WireSchedule, EachByteIsDueAByteTimeAfterTheOneBeforeOnOneClock) {
  using namespace std::chrono_literals;
  const WireSchedule::Clock::time_point t0{1s};
  WireSchedule wire(4ms);
  struct Step {
    int replyReadyMs;  // -1: the next byte of the same reply
    int dueMs;
  };
  const Step steps[] = {
      {0, 4}, {-1, 8}, {-1, 12},  // however late the writer woke for each
      {5, 16}, {-1, 20},          // ready at 5 while the wire is busy to 12
      {100, 104},                 // ready after the wire went quiet
  };
  for (const Step& step : steps) {
    if (step.replyReadyMs >= 0) wire.beginReply(t0 + std::chrono::milliseconds(step.replyReadyMs));
    EXPECT_EQ(wire.nextByte(), t0 + std::chrono::milliseconds(step.dueMs)) << step.dueMs;
  }
}

}  // namespace
}  // namespace quintava::sim
