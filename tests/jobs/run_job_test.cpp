// Jobs run without a front end against the simulated controller over a real pseudo-terminal pair.
#include <gtest/gtest.h>

#include <string>

#include "../device/pty_peer.h"
#include "device/serial_line.h"
#include "device/transactions.h"
#include "jobs/job.h"
#include "model/program_fingerprint.h"

namespace quintava::jobs {
namespace {

using test::PtyPeer;

// The outputs come out as 1, 2 and 4 and the delays as 2, 3 and 4, so no two of these steps are
// alike and a mismatch can be traced to one of them.
StepProgram threeSteps() {
  StepProgram p;
  initStepProgram(p);
  p.programLength = 3;
  for (int i = 0; i < 3; ++i) {
    p.stepOutputs[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(1 << i);
    p.stepDelays[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i + 2);
  }
  return p;
}

class RunJob : public test::LineFixture {
 protected:
  JobResult write(bool verify) {
    Job job;
    job.program = threeSteps();
    job.verify = verify;
    Progress progress;
    return runJob(job, *parsePort(link), progress);
  }
};

TEST_F(RunJob, AWriteEndsInTheOutcomeOfWhatTheControllerDid) {
  const struct {
    const char* name;
    sim::Faults faults;
    JobOutcome outcome;
    std::string message;
  } cases[] = {
      {"clean", {}, JobOutcome::Ok, "written and verified, 3 steps, fingerprint "},
      {"eeprom", [] { sim::Faults f; f.failBlock = 2; return f; }(), JobOutcome::Eeprom, ""},
      {"block sum", [] { sim::Faults f; f.badBlockSum = 0; return f; }(), JobOutcome::Checksum, ""},
      {"kept wrong", [] { sim::Faults f; f.wrongStep = 1; return f; }(), JobOutcome::Differs,
       "1 of 50 steps differ from the program"},
      {"read back", [] { sim::Faults f; f.badStreamSum = true; return f; }(), JobOutcome::NotVerified,
       "stored, not verified: "},
  };
  for (const auto& c : cases) {
    // A new peer for each case starts from a blank EEPROM, so no case sees steps stored by the one
    // before. It must be up before write() runs the job on the same link.
    PtyPeer peer(link, sim::blankEeprom(), c.faults);
    const JobResult r = write(true);
    EXPECT_EQ(r.outcome, c.outcome) << c.name << ": " << r.message;
    // Searching backwards from position 0 can match only there, so this is a prefix test. An empty
    // expected message matches any text and leaves the case to its outcome.
    EXPECT_EQ(r.message.rfind(c.message, 0), 0u) << c.name << ": " << r.message;
    EXPECT_EQ(r.port.device, link);
    // The exchange is judged apart from the job: with Differs the transfer itself went through,
    // and only the comparison of the steps failed.
    EXPECT_EQ(r.exchange.succeeded(), c.outcome == JobOutcome::Ok || c.outcome == JobOutcome::Differs) << c.name;
    if (c.outcome == JobOutcome::Ok) {
      EXPECT_EQ(r.fingerprint, fingerprintText(programFingerprint(threeSteps())));
    }
    if (c.outcome == JobOutcome::Differs) {
      // wrongStep 1 counts from zero and is reported as step 2. That step was sent with outputs 1
      // << 1 = 2, and the peer kept 3.
      ASSERT_EQ(r.mismatches.size(), 1u);
      EXPECT_EQ(r.mismatches[0].step, 2);
      EXPECT_EQ(r.mismatches[0].sentOutputs, 2);
      EXPECT_EQ(r.mismatches[0].heldOutputs, 3);
    }
  }
}

// The full-screen program's way: its own line, its own observer, the program read kept in the result.
TEST_F(RunJob, OnTheCallersLineAReadGivesTheProgramWithItsLengthKept) {
  struct Watch : TransferObserver {
    int begins = 0, ends = 0;
    void transferBegins() override { ++begins; }
    void transferEnds() override { ++ends; }
  };
  sim::Eeprom held = sim::blankEeprom();
  // Outputs and delay lie side by side, so these two bytes are the first step: outputs 0x81, delay
  // 42.
  held.steps[0] = 0x81;
  held.steps[1] = 42;
  Job job;
  job.action = Action::Read;
  job.program = threeSteps();
  // The length 3 expected below comes from here, not from the controller's steps.
  job.readLength = job.program.programLength;
  {
    PtyPeer peer(link, held);
    SerialLine line(LineTrace{""});
    line.setPortIndex(0);
    Watch watch;
    const JobResult r = runJobOn(job, line, watch);
    ASSERT_TRUE(r.program) << r.message;
    EXPECT_EQ(r.exchange.outcome, Outcome::ReadComplete);
    EXPECT_EQ(r.program->programLength, 3);
    EXPECT_EQ(r.program->stepOutputs[0], 0x81);
    EXPECT_EQ(r.program->stepDelays[0], 42);
    // The job's own program has outputs 2 in this step, so 0 shows that the blank step read
    // replaced it.
    EXPECT_EQ(r.program->stepOutputs[1], 0);
    EXPECT_EQ(watch.begins, 1);
    EXPECT_EQ(watch.ends, 1);
  }
  sim::Faults badSum;
  badSum.badStreamSum = true;
  PtyPeer peer(link, held, badSum);
  SerialLine line(LineTrace{""});
  line.setPortIndex(0);
  Watch watch;
  const JobResult r = runJobOn(job, line, watch);
  EXPECT_FALSE(r.program);
  EXPECT_EQ(r.outcome, JobOutcome::Checksum);
  EXPECT_EQ(r.exchange.outcome, Outcome::ReadChecksumError);
}

}  // namespace
}  // namespace quintava::jobs
