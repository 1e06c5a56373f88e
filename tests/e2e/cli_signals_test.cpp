// quintava-cli told to stop: by a person (Ctrl-C, once and again), by a lost terminal (two SIGHUPs
// at once), under nohup. The real binary against quintava-sim controllers; CI runs these again on a
// thread-sanitizer build, as the signals land on a program with a thread a controller.
#include <signal.h>

#include <string>
#include <vector>

#include "cli_run.h"
#include "simulator.h"

namespace quintava::e2e {
namespace {

class CliSignals : public CliFixture {
 protected:
  void SetUp() override { writeFile(dir / "prog.dat", programFile()); }
  // The controller's EEPROM holds programFile(): length 9, step 1 out 1 and out 3 for 42 s.
  bool holdsTheProgram(const std::string& name) {
    const std::string e = eeprom(name);
    return e.size() == 102 && e[1] == 9 && e[2] == 5 && e[3] == 42;
  }
};

// One signal: the exchange in progress finishes (a slow controller's download included), nothing
// new starts, and each port says where it stands. A second interrupt or terminate stops at once and
// names the controller left holding a partial program; the trace says it was stopped.
TEST_F(CliSignals, AnInterruptedWriteSaysWhereEachControllerStands) {
  // Slow controllers (about 1.2 s for a download), a fresh one for each run: one left mid-download
  // takes the next command for step data.
  for (const char* name : {"slow", "slow2", "slow3"}) controller(name, {"--dribble", "100"});
  controller("quick");
  const CliRun once = interrupted({"write", "prog.dat", "-p", path("slow"), "-p", path("quick"), "--json"},
                                  {{SIGTERM, 300ms}});
  EXPECT_EQ(once.status, 143) << once.err;
  const auto results = jsonLines(once.out);
  ASSERT_EQ(results.size(), 2u) << once.out;
  EXPECT_EQ(results[0]["port"], path("slow"));
  EXPECT_EQ(results[0]["outcome"], "interrupted");
  EXPECT_EQ(results[0]["message"], "written, not verified: interrupted");
  EXPECT_EQ(results[1]["port"], path("quick"));
  EXPECT_NE(once.err.find("stopping"), std::string::npos) << once.err;

  Started traced;
  traced.env = {"QUINTAVA_TRACE=" + path("trace")};
  const CliRun twice =
      interrupted({"write", "prog.dat", "-p", path("slow2")}, {{SIGINT, 300ms}, {SIGINT, 500ms}}, traced);
  EXPECT_EQ(twice.status, 130);
  EXPECT_NE(twice.err.find(path("slow2") + ": holds a partial program: write it again"), std::string::npos) << twice.err;
  const std::string trace = readFile(dir / "trace");
  EXPECT_NE(trace.find("download: stopped"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("block sum differs"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("download: communication error"), std::string::npos) << trace;

  // After a hang-up, a terminate is a second request: the status keeps the first signal.
  const CliRun hungUpThenTerminated = interrupted({"write", "prog.dat", "-p", path("slow3"), "--json"},
                                                  {{SIGHUP, 300ms}, {SIGTERM, 500ms}});
  EXPECT_EQ(hungUpThenTerminated.status, 129);
  ASSERT_EQ(jsonLines(hungUpThenTerminated.out).size(), 1u) << hungUpThenTerminated.out;
  EXPECT_EQ(jsonLines(hungUpThenTerminated.out)[0]["outcome"], "partial");
}

// A terminal closed during a tray write sends two SIGHUPs at once, the shell's and the kernel's:
// one hang-up, so every download in flight finishes and none is left partial.
TEST_F(CliSignals, TwoHangUpsAtOnceLetATrayOfEightFinishItsDownloads) {
  std::vector<std::string> args = {"write", "prog.dat", "--json"};
  // Slow controllers (about 1.2 s for a download), so that every download is under way.
  for (int n = 1; n <= 8; ++n) {
    controller("c" + std::to_string(n), {"--dribble", "100"});
    args.push_back("-p");
    args.push_back(path("c" + std::to_string(n)));
  }
  const CliRun hungUp = interrupted(args, {{SIGHUP, 400ms}, {SIGHUP, 405ms}});
  EXPECT_EQ(hungUp.status, 129) << hungUp.err;
  // What the first one says stops at once is what does: not another hang-up.
  EXPECT_NE(hungUp.err.find("(Ctrl-C or SIGTERM now: stop at once)"), std::string::npos) << hungUp.err;
  const auto results = jsonLines(hungUp.out);
  ASSERT_EQ(results.size(), 8u) << hungUp.out << hungUp.err;
  stopControllers();
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(results[n - 1]["outcome"], "interrupted");
    EXPECT_EQ(results[n - 1]["message"], "written, not verified: interrupted");
    EXPECT_TRUE(holdsTheProgram("c" + std::to_string(n)));
  }
}

// Started under nohup, a hang-up stays ignored: the write and its verify go on to the end.
TEST_F(CliSignals, AHangUpIgnoredAtTheStartStaysIgnored) {
  controller("c1");
  Started nohup;
  nohup.hangUpIgnored = true;
  const CliRun run = interrupted({"write", "prog.dat", "-p", path("c1")}, {{SIGHUP, 200ms}, {SIGHUP, 205ms}}, nohup);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(path("c1") + ": written and verified, 9 steps"), std::string::npos) << run.out << run.err;
  EXPECT_EQ(run.err.find("stopping"), std::string::npos) << run.err;
}

// A controller that never acknowledged the command got no byte of the program: stopped twice, it
// is said to hold what it held, not a partial program.
TEST_F(CliSignals, ASilentControllerStoppedTwiceIsNotSaidToHoldAPartialProgram) {
  controller("silent", {"--silent"});
  const CliRun twice =
      interrupted({"write", "prog.dat", "-p", path("silent"), "--json"}, {{SIGINT, 300ms}, {SIGINT, 500ms}});
  EXPECT_EQ(twice.status, 130);
  ASSERT_EQ(jsonLines(twice.out).size(), 1u) << twice.out << twice.err;
  const auto result = jsonLines(twice.out)[0];
  EXPECT_EQ(result["outcome"], "interrupted");
  EXPECT_EQ(result["message"], "stopped before the program was sent: unchanged");
  EXPECT_EQ(twice.out.find("partial"), std::string::npos) << twice.out;
}

// Stopped at once mid-download, the controller waits for the rest of a record; "write it again"
// works at once all the same.
TEST_F(CliSignals, AWriteRightAfterOneStoppedMidDownloadSucceeds) {
  controller("c1");
  Started once;
  once.env = {"QUINTAVA_TRACE=" + path("trace")};
  // The header is answered (the command's '7', then the header's): its blocks come after a pause of
  // 100 ms, in which the second signal lands (apart from the first, which it would join if pending).
  once.clockFrom = [&] {
    const std::string trace = readFile(dir / "trace");
    const std::size_t first = trace.find("< 37");
    return first != std::string::npos && trace.find("< 37", first + 1) != std::string::npos;
  };
  const CliRun stopped = interrupted({"write", "prog.dat", "-p", path("c1")}, {{SIGINT, 0ms}, {SIGINT, 50ms}}, once);
  EXPECT_EQ(stopped.status, 130);
  EXPECT_NE(stopped.err.find(path("c1") + ": holds a partial program: write it again"), std::string::npos)
      << stopped.err;
  const CliRun again = cli("write prog.dat " + port("c1"));
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find(path("c1") + ": written and verified, 9 steps"), std::string::npos) << again.out << again.err;
}

// Stopped at once in the middle of a read back, the controller goes on sending it; a run started
// right after lets that pass instead of taking it for its own replies.
TEST_F(CliSignals, ARunRightAfterAReadStoppedAtOnceFindsTheControllerAnswering) {
  controller("c1");
  ASSERT_EQ(cli("write prog.dat " + port("c1")).status, 0);
  for (int attempt = 0; attempt < 3; ++attempt) {
    SCOPED_TRACE(attempt);
    const CliRun stopped = interrupted({"read", "out.dat", "-p", path("c1")}, {{SIGINT, 100ms}, {SIGINT, 150ms}});
    EXPECT_EQ(stopped.status, 130) << stopped.err;
    EXPECT_NE(stopped.err.find("read stopped: out.dat not written"), std::string::npos) << stopped.err;
    const CliRun next = cli("verify prog.dat " + port("c1"));
    EXPECT_EQ(next.status, 0) << next.out << next.err;
  }
}

}  // namespace
}  // namespace quintava::e2e
