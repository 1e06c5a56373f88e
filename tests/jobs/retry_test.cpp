// Retries against the simulated controller: a link faulty for its first commands, then clean.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>

#include "../device/pty_peer.h"
#include "jobs/job.h"
#include "jobs/retry_rule.h"

namespace quintava::jobs {
namespace {

using test::PtyPeer;

StepProgram twoSteps() {
  StepProgram p;
  initStepProgram(p);
  p.programLength = 2;
  p.stepOutputs[0] = 0x81;
  p.stepDelays[1] = 7;
  return p;
}

// A controller that already holds the program, so that a verify of it is clean.
sim::Eeprom holdingTwoSteps() {
  sim::Eeprom e = sim::blankEeprom();
  e.steps[0] = 0x81;
  e.steps[3] = 7;
  return e;
}

Job jobOf(Action action, int retries) {
  Job job;
  job.action = action;
  job.program = twoSteps();
  job.retries = retries;
  job.receiveBudget = kReceiveBudget / 10;  // a silent controller is given up on sooner
  return job;
}

sim::Faults faulty(void (*set)(sim::Faults&), int commands) {
  sim::Faults f;
  set(f);
  f.faultyCommands = commands;
  return f;
}

class Retries : public test::LineFixture {};

TEST_F(Retries, AFailedCommunicationIsTriedAgainAndTheControllerSaysFinalThingsOnce) {
  // `commands`: how many the first attempt sends (a command the line repeats once after filling
  // what a cut exchange may have left open counts again), so that the second attempt is clean.
  const struct {
    const char* name;
    Action action;
    sim::Faults faults;
    JobOutcome first;
    int attempts;
    JobOutcome last;
  } cases[] = {
      {"no reply", Action::Write, faulty([](sim::Faults& f) { f.silent = true; }, 2), JobOutcome::NoReply, 2,
       JobOutcome::Ok},
      {"wrong reply", Action::Write, faulty([](sim::Faults& f) { f.wrongAck = true; }, 2), JobOutcome::Communication, 2,
       JobOutcome::Ok},
      {"block sum", Action::Write, faulty([](sim::Faults& f) { f.badBlockSum = 1; }, 1), JobOutcome::Checksum, 2,
       JobOutcome::Ok},
      {"stream sum", Action::Verify, faulty([](sim::Faults& f) { f.badStreamSum = true; }, 1), JobOutcome::Checksum, 2,
       JobOutcome::Ok},
      {"fell silent", Action::Read, faulty([](sim::Faults& f) { f.silentAfter = 10; }, 1), JobOutcome::NoReply, 2,
       JobOutcome::Ok},
      {"odd settings reply", Action::Settings, faulty([](sim::Faults& f) { f.oddSettingsReply = true; }, 1),
       JobOutcome::OddReply, 2, JobOutcome::Ok},
      {"read back", Action::Write, faulty([](sim::Faults& f) { f.badStreamSum = true; }, 2), JobOutcome::NotVerified, 2,
       JobOutcome::Ok},
      {"faulty throughout", Action::Write, faulty([](sim::Faults& f) { f.badBlockSum = 4; }, -1), JobOutcome::Checksum,
       3, JobOutcome::Checksum},
      {"eeprom", Action::Write, faulty([](sim::Faults& f) { f.failBlock = 0; }, 1), JobOutcome::Eeprom, 1,
       JobOutcome::Eeprom},
      {"difference", Action::Write, faulty([](sim::Faults& f) { f.wrongStep = 0; }, 2), JobOutcome::Differs, 1,
       JobOutcome::Differs},
  };
  for (const auto& c : cases) {
    PtyPeer peer(link, holdingTwoSteps(), c.faults);
    Job job = jobOf(c.action, 2);
    job.outFile = (dir / "held.dat").string();
    Progress progress;
    const JobResult r = runJob(job, *parsePort(link), progress);
    EXPECT_EQ(r.outcome, c.last) << c.name << ": " << r.message;
    ASSERT_EQ(r.attempts.size(), static_cast<std::size_t>(c.attempts)) << c.name << ": " << r.message;
    EXPECT_EQ(r.attempts.front().outcome, c.first) << c.name << ": " << r.attempts.front().message;
    EXPECT_EQ(r.attempt, c.attempts);
    EXPECT_EQ(r.attemptsAllowed, 3);
    for (int i = 0; i < c.attempts; ++i) EXPECT_EQ(r.attempts[static_cast<std::size_t>(i)].attempt, i + 1) << c.name;
    // The last record is the result itself.
    EXPECT_EQ(r.attempts.back().outcome, r.outcome) << c.name;
    EXPECT_EQ(r.attempts.back().message, r.message) << c.name;
    const std::string said = "(attempt " + std::to_string(c.attempts) + " of 3)";
    EXPECT_EQ(r.message.find(said) != std::string::npos, c.attempts > 1) << c.name << ": " << r.message;
  }
}

TEST_F(Retries, WithoutRetriesAFaultEndsTheJobAtOnce) {
  PtyPeer peer(link, sim::blankEeprom(), faulty([](sim::Faults& f) { f.badBlockSum = 1; }, 1));
  Progress progress;
  const JobResult r = runJob(jobOf(Action::Write, 0), *parsePort(link), progress);
  EXPECT_EQ(r.outcome, JobOutcome::Checksum);
  EXPECT_EQ(r.attempts.size(), 1u);
  EXPECT_EQ(r.message.find("attempt"), std::string::npos) << r.message;
}

// An adapter that drops off the bus mid-download and comes back: opened again, written again.
TEST_F(Retries, ADeviceThatWentAwayIsOpenedAgainOnceItIsBack) {
  // Silent after the header's answer: the line waits for the first block's sum when it goes.
  sim::Faults hangs;
  hangs.silentAfter = 1;
  auto first = std::make_unique<PtyPeer>(link, sim::blankEeprom(), hangs);
  std::unique_ptr<PtyPeer> second;
  std::thread unplug([&] {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (first->received().size() < 30 && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    first->goAway();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    second = std::make_unique<PtyPeer>(link);
  });
  Progress progress;
  const JobResult r = runJob(jobOf(Action::Write, 1), *parsePort(link), progress);
  unplug.join();
  ASSERT_EQ(r.attempts.size(), 2u) << r.message;
  EXPECT_EQ(r.attempts[0].outcome, JobOutcome::WentAway) << r.attempts[0].message;
  EXPECT_EQ(r.outcome, JobOutcome::Ok) << r.message;
  EXPECT_EQ(r.message.rfind("written and verified (attempt 2 of 2), 2 steps", 0), 0u) << r.message;
}

// A stop while the device is awaited ends the job with what its attempt did: the controller may hold
// part of a program, which "not started: unchanged" would hide.
TEST_F(Retries, AStopWhileTheDeviceIsAwaitedKeepsTheFailedAttemptsWords) {
  sim::Faults hangs;
  hangs.silentAfter = 1;
  auto first = std::make_unique<PtyPeer>(link, sim::blankEeprom(), hangs);
  StopRequest stop;
  std::thread unplug([&] {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (first->received().size() < 30 && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    first->goAway();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop.take(SIGTERM);
  });
  Job job = jobOf(Action::Write, 2);
  job.stop = &stop;
  Progress progress;
  const auto began = std::chrono::steady_clock::now();
  const JobResult r = runJob(job, *parsePort(link), progress);
  unplug.join();
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(4));  // not the whole wait
  ASSERT_EQ(r.attempts.size(), 1u) << r.message;
  EXPECT_EQ(r.outcome, JobOutcome::WentAway) << r.message;
  EXPECT_NE(r.message.find("partial program"), std::string::npos) << r.message;
}

TEST(WithAttempt, GoesAfterTheFirstClauseOfASuccessAndAtTheEndOfAFailure) {
  EXPECT_EQ(withAttempt("written and verified, 3 steps, fingerprint 1234ABCD", JobOutcome::Ok, 2, 3),
            "written and verified (attempt 2 of 3), 3 steps, fingerprint 1234ABCD");
  EXPECT_EQ(withAttempt("verified: all 50 steps match", JobOutcome::Ok, 3, 3),
            "verified (attempt 3 of 3): all 50 steps match");
  EXPECT_EQ(withAttempt("settings sent (0x04)", JobOutcome::Ok, 2, 2), "settings sent (0x04) (attempt 2 of 2)");
  EXPECT_EQ(withAttempt("Checksum error ! No sum came: the controller stopped answering.", JobOutcome::Checksum, 2, 2),
            "Checksum error ! No sum came: the controller stopped answering. (attempt 2 of 2)");
}

}  // namespace
}  // namespace quintava::jobs
