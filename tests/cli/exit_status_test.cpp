// The command line's status for each outcome of a job.
#include <gtest/gtest.h>

#include "cli/exit_status.h"

namespace quintava::cli {
namespace {

TEST(ExitStatusOf, EachOutcomeHasTheStatusTheTableWords) {
  using jobs::JobOutcome;
  const struct {
    JobOutcome outcome;
    int status;
  } cases[] = {
      {JobOutcome::Ok, kOk},
      {JobOutcome::File, kBadFile},
      {JobOutcome::Port, kPortUnusable},
      {JobOutcome::WentAway, kCommunication},
      {JobOutcome::NoReply, kCommunication},
      {JobOutcome::OddReply, kCommunication},
      {JobOutcome::NotSent, kCommunication},
      {JobOutcome::Communication, kCommunication},
      {JobOutcome::Eeprom, kEeprom},
      {JobOutcome::Checksum, kSum},
      {JobOutcome::Differs, kDiffers},
      {JobOutcome::NotVerified, kNotVerified},
  };
  for (const auto& c : cases) EXPECT_EQ(exitStatusOf(c.outcome, 0), c.status) << jobs::outcomeWord(c.outcome);
  // A stop says by which signal: 130 for Ctrl-C, whether the controller was changed or not.
  EXPECT_EQ(exitStatusOf(JobOutcome::Interrupted, 2), 130);
  EXPECT_EQ(exitStatusOf(JobOutcome::Partial, 15), 143);
}

}  // namespace
}  // namespace quintava::cli
