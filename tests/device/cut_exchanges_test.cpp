// Exchanges cut short, on a line held in memory: a line that stops taking bytes, and a controller
// left inside a record by an exchange that was stopped.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "device/protocol.h"
#include "device/record_recovery.h"
#include "device/transactions.h"
#include "sim/controller_engine.h"
#include "support/memory_line.h"

namespace quintava {
namespace {

using test::MemoryLine;

}  // namespace
void PrintTo(Outcome outcome, std::ostream* os) { *os << outcomeName(outcome); }
namespace {

struct Exchange {
  const char* name;
  std::function<Outcome(ByteLine&)> run;
};

StepProgram sample() {
  StepProgram p;
  initStepProgram(p);
  for (int i = 0; i < kMaxSteps; ++i) {
    p.stepOutputs[i] = static_cast<std::uint16_t>(i * 7 + 1);
    p.stepDelays[i] = static_cast<std::int16_t>(i % 99 + 1);
  }
  p.programLength = 12;
  return p;
}

const std::vector<Exchange>& exchanges() {
  static const StepProgram program = sample();
  static DeviceSettings settings = [] {
    DeviceSettings s;
    s.speed = 1;
    return s;
  }();
  static const std::vector<Exchange> all = {
      {"settings", [](ByteLine& l) { return sendSettings(l, settings, [](int) {}); }},
      {"download",
       [](ByteLine& l) {
         TransferObserver quiet;
         return downloadProgram(l, settings, program, quiet, [](int) {});
       }},
      {"read",
       [](ByteLine& l) {
         StepProgram into = program;
         TransferObserver quiet;
         return readProgram(l, into, quiet);
       }},
  };
  return all;
}

// A line that stops taking bytes at any point ends the exchange there, as "not sent": no byte is
// offered after the first one refused, and the controller's replies, here all given in advance as a
// controller would answer the whole exchange, are not taken for the success of bytes never sent.
TEST(RefusedBytes, EachExchangeStopsAtTheFirstByteNotTaken) {
  for (const Exchange& exchange : exchanges()) {
    SCOPED_TRACE(exchange.name);
    // The whole exchange against the engine: every byte the host sends and every reply.
    sim::ControllerEngine engine;
    std::vector<std::uint8_t> replies;
    MemoryLine whole([&](std::uint8_t b) {
      const auto answer = engine.receive(b);
      replies.insert(replies.end(), answer.begin(), answer.end());
      return answer;
    });
    const Outcome done = exchange.run(whole);
    ASSERT_TRUE(done == Outcome::Stored || done == Outcome::ReadComplete);

    for (std::size_t taken = 0; taken < whole.sent.size(); ++taken) {
      SCOPED_TRACE("line takes " + std::to_string(taken) + " bytes");
      MemoryLine line(replies.data(), replies.size());
      line.drainAtMost(0);
      line.takeOnly(taken);
      EXPECT_EQ(exchange.run(line), Outcome::NotSent);
      EXPECT_EQ(line.sent.size(), taken);
      EXPECT_EQ(line.sends, taken + 1) << "a byte offered after the one refused";
    }
  }
}

// ---- A controller left inside a record, then at once "write it again" ----

struct CutPoint {
  const char* name;
  int exchange;        // 0 settings, 1 download, 2 read (exchanges())
  std::size_t taken;   // bytes the line took before it stopped; for the read, stream bytes received
};

// Where a stop at once (or a line that stopped taking bytes) can leave the controller: inside the
// settings record, the header or any block, between records, or still sending a read back.
const CutPoint kCutPoints[] = {
    {"settings_record_not_begun", 0, 1},
    {"settings_record_half_sent", 0, 1 + 10},
    {"header_not_begun", 1, 1},
    {"header_after_5_bytes", 1, 1 + 5},
    {"between_header_and_block_1", 1, 1 + 20},
    {"block_1_after_7_bytes", 1, 21 + 7},
    {"block_2_after_7_bytes", 1, 41 + 7},
    {"block_3_after_7_bytes", 1, 61 + 7},
    {"block_4_after_7_bytes", 1, 81 + 7},
    {"block_5_after_7_bytes", 1, 101 + 7},
    {"block_5_after_19_bytes", 1, 101 + 19},
    {"between_blocks_3_and_4", 1, 81},
    {"read_after_40_stream_bytes", 2, 40},
};

void PrintTo(const CutPoint& cut, std::ostream* os) { *os << cut.name; }

class CutThenWrite : public ::testing::TestWithParam<CutPoint> {};

TEST_P(CutThenWrite, TheNextWriteSucceedsAtOnce) {
  const CutPoint& cut = GetParam();
  sim::ControllerEngine engine;
  const auto controller = [&](std::uint8_t b) { return engine.receive(b); };
  std::vector<std::uint8_t> stillComing;
  if (cut.exchange == 2) {
    // The host stopped reading; the controller goes on sending the rest of the read back.
    stillComing = engine.receive(kCmdRead);
    stillComing.erase(stillComing.begin(), stillComing.begin() + 1 + static_cast<std::ptrdiff_t>(cut.taken));
  } else {
    MemoryLine cutOff(controller);
    cutOff.takeOnly(cut.taken);
    ASSERT_EQ(exchanges()[static_cast<std::size_t>(cut.exchange)].run(cutOff), Outcome::NotSent);
    ASSERT_TRUE(engine.midRecord());
  }

  StepProgram program;
  initStepProgram(program);
  for (int i = 0; i < kMaxSteps; ++i) {
    program.stepOutputs[i] = static_cast<std::uint16_t>(0x80 | i);
    program.stepDelays[i] = static_cast<std::int16_t>(50 - i % 50);
  }
  program.programLength = 33;
  DeviceSettings settings;
  settings.clockMode = settings.endState = 1;
  MemoryLine line(controller);
  line.arrived(stillComing);
  line.drainAtMost(0);  // what is still coming comes after the drain
  TransferObserver quiet;
  EXPECT_EQ(downloadProgram(line, settings, program, quiet, [](int) {}), Outcome::Stored);

  EXPECT_FALSE(engine.midRecord());
  const sim::Eeprom& held = engine.eeprom();
  EXPECT_EQ(held.settingsByte, settingsByteOf(settings));
  EXPECT_EQ(held.programLength, 33);
  for (int i = 0; i < kMaxSteps; ++i) {
    EXPECT_EQ(held.steps[2 * i], 0x80 | i) << "step " << i + 1;
    EXPECT_EQ(held.steps[2 * i + 1], 50 - i % 50) << "step " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Device, CutThenWrite, ::testing::ValuesIn(kCutPoints),
                         [](const ::testing::TestParamInfo<CutPoint>& row_info) { return row_info.param.name; });

// Filler is no command: a controller that waits for one ignores it, and answers the next command.
TEST(CutThenWrite, FillerLeavesAControllerWaitingForACommandAsItWas) {
  sim::ControllerEngine engine;
  for (int i = 0; i < 3 * static_cast<int>(kRecordSize); ++i) EXPECT_TRUE(engine.receive(kFiller).empty());
  EXPECT_FALSE(engine.midRecord());
  EXPECT_FALSE(engine.takeStored());
  EXPECT_EQ(engine.receive(kCmdSettings), std::vector<std::uint8_t>{kAck});
}

}  // namespace
}  // namespace quintava
