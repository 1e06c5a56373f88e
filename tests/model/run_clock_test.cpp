// The dry run's clock: played time sped up without a jump, and its words.
#include "model/run_clock.h"

#include <gtest/gtest.h>

namespace quintava {
namespace {

using Clock = RunClock::Clock;
using std::chrono::milliseconds;

TEST(RunClock, ASpeedCountsFromTheMomentItIsSet) {
  const Clock::time_point t0{};
  RunClock clock;
  clock.start(t0);
  EXPECT_EQ(clock.at(t0 + milliseconds(500)), t0 + milliseconds(500));
  // A new speed counts on from the played time reached so far: 1000 ms here, so 500 ms more at x10
  // gives 1000 + 5000 = 6000.
  clock.setSpeed(10, t0 + milliseconds(1000));
  EXPECT_EQ(clock.at(t0 + milliseconds(1000)), t0 + milliseconds(1000)) << "no jump";
  EXPECT_EQ(clock.at(t0 + milliseconds(1500)), t0 + milliseconds(6000));
  // By now 1000 + 10 * 1000 = 11000 ms are played, and one second at x60 adds 60000, giving 71000.
  clock.setSpeed(60, t0 + milliseconds(2000));
  EXPECT_EQ(clock.at(t0 + milliseconds(3000)), t0 + milliseconds(71000));
  clock.setSpeed(1, t0 + milliseconds(3000));
  EXPECT_EQ(clock.at(t0 + milliseconds(4000)), t0 + milliseconds(72000));
  EXPECT_EQ(clock.speed(), 1);
}

TEST(RunClock, ElapsedAndLeftInWords) {
  // Elapsed time is cut and time left rounded up, so the two still add up to the pass: 12400 of
  // 57000 ms shows 0:12 and 0:45. A repeating run wraps instead of ending: 70000 ms is 13000 ms
  // into pass 2.
  const struct {
    int speed;
    long elapsed, pass;
    bool repeats, tenths;
    const char* text;
  } cases[] = {
      {1, 0, 57000, false, false, "x1: 0:00 of 0:57, 0:57 left"},
      {10, 12400, 57000, false, false, "x10: 0:12 of 0:57, 0:45 left"},  // left rounds up
      {60, 57000, 57000, false, false, "x60: ended after 0:57"},
      {60, 4950000, 4950000, false, false, "x60: ended after 82:30"},
      {1, 70000, 57000, true, false, "x1: 0:13 of 0:57, 0:44 left, pass 2"},
      {1, 57000, 57000, true, false, "x1: 0:00 of 0:57, 0:57 left, pass 2"},
      {10, 2340, 5700, false, true, "x10: 0:02.3 of 0:05.7, 0:03.4 left"},
  };
  for (const auto& c : cases) EXPECT_EQ(runClockText(c.speed, c.elapsed, c.pass, c.repeats, c.tenths), c.text);
}

}  // namespace
}  // namespace quintava
