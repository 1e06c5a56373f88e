/*
 * Drives a StationLoop with a runner under the test's control, so that units overlap and end when
 * the test says, without a device. take() gives a line to the loop, which answers with a Verdict
 * and hands an accepted unit to the runner; the runner reports Writing and blocks until finish()
 * supplies the result for its port. waitStarted() and waitFinished() mark the points where a test
 * may go on, in place of sleeps. A started unit needs its finish(), otherwise the waits for its
 * end do not return. PlugWatch is tested apart, with plain files as devices.
 */
#include "station/station_loop.h"
#include "station/plug_watch.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>

namespace quintava {
namespace {

// A runner whose units end when the test says: each unit waits for its verdict.
class HeldRunner {
 public:
  // The returned function keeps a pointer to this object, so a HeldRunner has to outlive the loop
  // that uses it; the tests declare it first, which destroys it last. Progress is reported before
  // the mutex is taken and before the unit is listed in started_, so a test that has waited in
  // waitStarted() knows that Writing was already reported.
  UnitRunner runner() {
    return [this](std::size_t port, const std::string& unit, const UnitProgress& progress) {
      progress(TileState::Writing, 10);
      std::unique_lock<std::mutex> lock(mutex_);
      started_.push_back(std::to_string(port) + ":" + unit);
      changed_.notify_all();
      // The condition is tested before sleeping, so a verdict given ahead of the unit is not lost.
      // Taking it out of the map afterwards makes the next unit on the port wait for its own.
      changed_.wait(lock, [&] { return verdicts_.count(port) != 0; });
      UnitResult result = verdicts_[port];
      verdicts_.erase(port);
      return result;
    };
  }
  void finish(std::size_t port, bool passed, const std::string& why = "") {
    std::lock_guard<std::mutex> lock(mutex_);
    verdicts_[port] = UnitResult{passed, why, 1, 1.5};
    changed_.notify_all();
  }
  // Counts the units started since the runner was made, not those running now: a third unit needs
  // 3 even if two have ended.
  void waitStarted(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return started_.size() >= count; });
  }
  std::vector<std::string> started() {
    std::lock_guard<std::mutex> lock(mutex_);
    return started_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> started_;
  std::map<std::size_t, UnitResult> verdicts_;
};

const std::vector<std::string> kPorts{"usb:A1", "usb:A2", "path:pci-0:1.0"};

TEST(StationLoop, UnitsTakeTheFreePortsInTheJobsOrderAndAreCounted) {
  HeldRunner held;
  std::vector<std::string> log;
  StationLoop loop(kPorts, true, held.runner(), [&](const StationEvent& e) { log.push_back(e.text); });
  EXPECT_EQ(loop.take("SN1\r").words, "SN1 on usb:A1");
  EXPECT_EQ(loop.take("  SN2 ").words, "SN2 on usb:A2");
  // Both units have to report writing before the first verdict, or the PASS line could come ahead
  // of SN2's writing in the log compared below.
  held.waitStarted(2);
  held.finish(0, true);
  loop.waitFinished(1);
  // The first port is free again and comes before the third.
  EXPECT_EQ(loop.take("SN3").words, "SN3 on usb:A1");
  held.finish(1, false, "No reply from the controller");
  loop.waitFinished(2);
  held.waitStarted(3);
  held.finish(0, true);
  loop.waitFinished(3);
  const StationTotals totals = loop.totals();
  EXPECT_EQ(totals.units, 3);
  EXPECT_EQ(totals.passed, 2);
  EXPECT_EQ(totals.failed, 1);
  EXPECT_NEAR(totals.yield(), 66.7, 0.1);
  const auto tiles = loop.tiles();
  EXPECT_EQ(tiles[1].state, TileState::Failed);
  EXPECT_EQ(tiles[1].why, "No reply from the controller");
  EXPECT_EQ(tiles[2].state, TileState::Waiting);
  ASSERT_EQ(loop.recent(2).size(), 2u);
  EXPECT_EQ(loop.recent(2)[0].unit, "SN3");
  // The log is filled by the loop's callback without a lock of its own, so it is read only once
  // the loop is idle.
  loop.waitIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"usb:A1: SN1: writing", "usb:A2: SN2: writing", "usb:A1: SN1: PASS (1.5 s)",
                                           "usb:A1: SN3: writing",
                                           "usb:A2: SN2: FAIL: No reply from the controller (1.5 s)",
                                           "usb:A1: SN3: PASS (1.5 s)"}));
}

TEST(StationLoop, ADuplicateSerialIsRefusedAndAFailedUnitRunsAgain) {
  HeldRunner held;
  StationLoop loop(kPorts, true, held.runner());
  ASSERT_TRUE(loop.take("SN1").started);
  const Verdict busy = loop.take("SN1");
  EXPECT_FALSE(busy.started);
  EXPECT_EQ(busy.words, "SN1 is being programmed on usb:A1");
  held.waitStarted(1);
  held.finish(0, true);
  loop.waitFinished(1);
  EXPECT_EQ(loop.take("SN1").words, "SN1 already passed in this run, on usb:A1");
  ASSERT_TRUE(loop.take("SN2").started);
  held.waitStarted(2);
  held.finish(0, false, "Checksum error !");
  loop.waitFinished(2);
  EXPECT_EQ(loop.rerun(1).words, "only a unit that failed is run again");
  const Verdict again = loop.rerun(0);
  EXPECT_TRUE(again.started);
  EXPECT_EQ(again.words, "SN2 on usb:A1");
  held.waitStarted(3);
  held.finish(0, true);
  loop.waitFinished(3);
  EXPECT_EQ(held.started(), (std::vector<std::string>{"0:SN1", "0:SN2", "0:SN2"}));
}

TEST(StationLoop, APortNamedBeforeTheSerialTakesItEvenWhenTheNameHoldsColons) {
  HeldRunner held;
  StationLoop loop(kPorts, true, held.runner());
  // The split cannot be at the first colon: this port's name has two itself. A number before the
  // colon counts from 1, so 2 is usb:A2. A named port that is busy refuses the unit, though usb:A1
  // is still free.
  EXPECT_EQ(loop.take("path:pci-0:1.0:SN7").words, "SN7 on path:pci-0:1.0");
  EXPECT_EQ(loop.take("2:SN8").words, "SN8 on usb:A2");
  EXPECT_EQ(loop.take("usb:A2:SN9").words, "usb:A2 is busy with SN8");
  // Not a port of the job: the whole line is the serial.
  EXPECT_EQ(loop.take("usb:B1:SN9").words, "usb:B1:SN9 on usb:A1");
  EXPECT_EQ(loop.take("SN10").words, "every port is busy: scan it again when one is free");
  for (std::size_t port : {0, 1, 2}) held.finish(port, true);
  loop.waitFinished(3);
}

TEST(StationLoop, WhatIsNoSerialIsRefused) {
  HeldRunner held;
  StationLoop loop(kPorts, true, held.runner());
  const std::pair<std::string, std::string> cases[] = {
      {"", "scan the unit's serial"},
      {"  \r", "scan the unit's serial"},
      {"1:", "scan the unit's serial"},
      {std::string(65, 'x'), "a serial of at most 64 characters"},
      {"SN\x1b[A", "a serial of printable characters"},
  };
  for (const auto& [line, words] : cases) {
    const Verdict v = loop.take(line);
    EXPECT_FALSE(v.started) << line;
    EXPECT_EQ(v.words, words) << line;
  }
  EXPECT_TRUE(held.started().empty());
}

TEST(StationLoop, WithoutSerialsEnterStartsTheNextFreePort) {
  HeldRunner held;
  StationLoop loop(kPorts, false, held.runner());
  EXPECT_EQ(loop.take("").words, "a unit on usb:A1");
  EXPECT_EQ(loop.take("3:").words, "a unit on path:pci-0:1.0");
  // usb:A2 is free at this point; the text alone causes the refusal.
  EXPECT_EQ(loop.take("SN1").words, "this job has no serials: Enter starts the next free port");
  held.finish(0, true);
  held.finish(2, true);
  loop.waitFinished(2);
}

TEST(StationLoop, AfterStopNoUnitStartsAndThoseInProgressFinish) {
  HeldRunner held;
  StationLoop loop(kPorts, true, held.runner());
  ASSERT_TRUE(loop.take("SN1").started);
  held.waitStarted(1);
  loop.stop();
  EXPECT_EQ(loop.take("SN2").words, "the station is stopping: no unit starts");
  EXPECT_EQ(loop.tiles()[0].state, TileState::Writing);
  held.finish(0, true);
  loop.waitIdle();
  EXPECT_EQ(loop.totals().passed, 1);
  EXPECT_EQ(loop.totals().units, 1);
}

}  // namespace
}  // namespace quintava

namespace quintava {
namespace {

TEST(PlugWatch, OnlyADeviceThatAppearsCountsAsPluggedIn) {
  test::TempDir dir;
  const std::string a = (dir / "a").string(), b = (dir / "b").string();
  test::writeFile(a, "");
  PlugWatch watch({a, b});
  EXPECT_TRUE(watch.plugged().empty());  // a was there from the start
  test::writeFile(b, "");
  EXPECT_EQ(watch.plugged(), std::vector<std::size_t>{1});
  EXPECT_TRUE(watch.plugged().empty());  // once
  std::filesystem::remove(a);
  EXPECT_TRUE(watch.plugged().empty());
  // The watch was asked while a was gone, so its return counts as a new arrival.
  test::writeFile(a, "");
  EXPECT_EQ(watch.plugged(), std::vector<std::size_t>{0});  // unplugged and plugged in again
}

}  // namespace
}  // namespace quintava
