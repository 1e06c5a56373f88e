// Exchanges cut short, on a line held in memory: a line that stops taking bytes, and a controller
// left inside a record by an exchange that was stopped.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "device/protocol.h"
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
    ASSERT_TRUE(done == Outcome::Success || done == Outcome::ReadComplete);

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

}  // namespace
}  // namespace quintava
