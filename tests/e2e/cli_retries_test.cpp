// quintava-cli --retries against a quintava-sim whose link is faulty for its first command only.
#include <nlohmann/json.hpp>

#include "cli_run.h"
#include "quintava_session.h"
#include "simulator.h"

namespace quintava::e2e {
namespace {

using CliRetries = CliFixture;

TEST_F(CliRetries, AWrongSumIsWrittenAgainAndTheLineSaysWhichAttemptWorked) {
  writeFile(dir / "prog.dat", programFile());
  controller("flaky", {"--bad-block-sum", "2", "--faults-for", "1"});
  controller("eeprom", {"--fail-header", "--faults-for", "1"});
  const CliRun r = cli("write prog.dat --retries 2 " + port("flaky"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(path("flaky") + ": written and verified (attempt 2 of 3), 9 steps, fingerprint DCC70585"),
            std::string::npos)
      << r.out;
  // What the controller says of itself is final, though the next attempt would go well.
  const CliRun e = cli("write prog.dat --retries 2 --json " + port("eeprom"));
  EXPECT_EQ(e.status, 5) << e.err;
  const auto j = nlohmann::json::parse(e.out);
  EXPECT_EQ(j["attempt"], 1);
  EXPECT_EQ(j["attempts"], 3);
  EXPECT_EQ(cli("write prog.dat --retries x " + port("flaky")).status, 1);
}

}  // namespace
}  // namespace quintava::e2e
