// A job's decisions about an exchange: which steps differ, and which outcome a failure is.
#include <gtest/gtest.h>

#include <string>

#include "jobs/job.h"

namespace quintava::jobs {
namespace {

// What goes on the wire is the low byte of each mask and the delay brought into 1..99, so a step
// differs only where the controller holds something else than that.
TEST(CompareSteps, NamesEachStepThatDiffersAsItWentOnTheWire) {
  StepProgram sent;
  initStepProgram(sent);
  sent.stepOutputs[0] = 0x1FF;  // the high bits never reach the controller
  sent.stepDelays[1] = 0;       // goes out as 0, comes back as 1
  StepProgram held = sent;
  held.stepOutputs[0] = 0xFF;
  held.stepDelays[1] = 1;
  EXPECT_TRUE(compareSteps(sent, held).empty());
  held.stepOutputs[6] = 3;
  held.stepDelays[49] = 5;
  const auto differ = compareSteps(sent, held);
  ASSERT_EQ(differ.size(), 2u);
  EXPECT_EQ(differ[0].step, 7);
  EXPECT_EQ(differ[0].sentOutputs, 0);
  EXPECT_EQ(differ[0].heldOutputs, 3);
  EXPECT_EQ(differ[1].step, 50);
  EXPECT_EQ(differ[1].sentDelay, 1);
  EXPECT_EQ(differ[1].heldDelay, 5);
}

TEST(OutcomeOf, WhatTheLineKnowsComesBeforeWhatTheProtocolSaw) {
  const struct {
    Outcome outcome;
    LineState line;
    JobOutcome job;
    std::string word;
  } cases[] = {
      {Outcome::CommunicationError, LineState::OpenFailed, JobOutcome::Port, "port"},
      {Outcome::DownloadChecksumError, LineState::WentAway, JobOutcome::WentAway, "went-away"},
      {Outcome::DownloadChecksumError, LineState::FellSilent, JobOutcome::NoReply, "no-reply"},
      {Outcome::ReadChecksumError, LineState::Open, JobOutcome::Checksum, "checksum"},
      {Outcome::EepromError, LineState::Open, JobOutcome::Eeprom, "eeprom"},
      {Outcome::OddSettingsReply, LineState::Open, JobOutcome::OddReply, "odd-reply"},
      {Outcome::CommunicationError, LineState::Open, JobOutcome::Communication, "communication"},
      {Outcome::NotSent, LineState::Open, JobOutcome::NotSent, "not-sent"},
      {Outcome::NotSent, LineState::WentAway, JobOutcome::WentAway, "went-away"},
  };
  for (const auto& c : cases) {
    TransferResult r;
    r.outcome = c.outcome;
    r.line = c.line;
    EXPECT_EQ(outcomeOf(r), c.job) << c.word;
    EXPECT_EQ(outcomeWord(outcomeOf(r)), c.word);
  }
}

TEST(ProgressText, NamesThePhaseTheBlockAndTheBytes) {
  Progress p;
  p.begin(Progress::Download);
  p.total = 133;
  p.bytes = 10;
  EXPECT_EQ(progressText(p), "download, header, 10 of 133 bytes");
  p.block = 5;
  p.bytes = 140;  // never more than the whole
  EXPECT_EQ(progressText(p), "download, block 5 of 5, 133 of 133 bytes");
  p.begin(Progress::Verify);
  EXPECT_EQ(progressText(p), "verify, 0 of 133 bytes");
  p.phase = Progress::Done;
  EXPECT_EQ(progressText(p), "done");
}

}  // namespace
}  // namespace quintava::jobs
