// quintava-cli station without a terminal, as a supervisor runs it: serials on standard input, one
// line per event, the totals at the end; what is wrong with the job named before anything starts.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

#include "cli_run.h"

namespace quintava::e2e {
namespace {

// programFile() as the controller holds it.
constexpr char kPrint[] = "DCC70585";

class Station : public CliFixture {
 protected:
  void SetUp() override { writeFile(dir / "prog.dat", programFile()); }
  void job(const std::vector<std::string>& ports, const std::string& more = "", const char* print = kPrint,
           const std::string& log = "line.jsonl") {
    std::string list;
    for (const std::string& p : ports) list += (list.empty() ? "\"" : ", \"") + path(p) + "\"";
    writeFile(dir / "job.toml", "program = \"prog.dat\"\nfingerprint = \"" + std::string(print) + "\"\nports = [" +
                                    list + "]\nlog = \"" + log + "\"\n" + more);
  }
  // The station started with a pipe for its standard input that stays open until `close`; the
  // signals are sent once its output shows `after`.
  CliRun withSignals(const std::string& input, const std::string& after, const std::vector<int>& signals) {
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
      ::dup2(pipeFds[0], STDIN_FILENO);
      ::close(pipeFds[1]);
      ::dup2(::open((out / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
      ::dup2(::open((out / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
      ::execl(QUINTAVA_CLI_BINARY, QUINTAVA_CLI_BINARY, "station", "job.toml", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipeFds[0]);
    EXPECT_EQ(::write(pipeFds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (readFile(out / "stdout").find(after) == std::string::npos && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (int signo : signals) {
      ::kill(pid, signo);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(pipeFds[1]);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), readFile(out / "stdout"),
            readFile(out / "stderr")};
  }
};

TEST_F(Station, UnitsFromStandardInputArePassedFailedAndCounted) {
  controller("c1");
  controller("c2", {"--wrong-step", "3"});
  job({"c1", "c2"}, "operator = \"Ann\"\n");
  const CliRun run = sh("printf 'SN1\\nSN2\\nSN1\\n\\n' | '" + std::string(QUINTAVA_CLI_BINARY) + "' station job.toml");
  EXPECT_EQ(run.status, 7) << run.err;  // the largest status of the units: a difference
  const std::string c1 = path("c1"), c2 = path("c2");
  // SN1 again is refused whichever port is free first: still on c1, or passed there.
  for (const std::string& line : std::vector<std::string>{
           "station: prog.dat DCC70585 on 2 ports; log line.jsonl\n", c1 + ": SN1: writing\n",
           c2 + ": SN2: writing\n", c1 + ": SN1: PASS (", c2 + ": SN2: FAIL: 1 of 50 steps differ from the program (",
           "refused: SN1 ", "refused: scan the unit's serial\n", "2 units, 1 passed, 1 failed, yield 50.0 %\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  stopControllers();
  EXPECT_EQ(eeprom("c1").substr(2, 2), std::string("\x05\x2a", 2));  // step 1 of the program: out 1 and 3, 42 s
  // One complete log line a unit, then the station's totals.
  auto log = jsonLines(readFile(dir / "line.jsonl"));
  ASSERT_EQ(log.size(), 3u) << readFile(dir / "line.jsonl");
  const nlohmann::json totals = log.back();
  log.pop_back();
  EXPECT_EQ(totals["command"], "station");
  EXPECT_EQ(totals["units"], 2);
  EXPECT_EQ(totals["passed"], 1);
  EXPECT_EQ(totals["failed"], 1);
  EXPECT_EQ(totals["yield"], 50.0);
  EXPECT_EQ(totals["operator"], "Ann");
  EXPECT_EQ(totals["fingerprint"], "DCC70585");
  EXPECT_TRUE(totals["signal"].is_null());
  std::map<std::string, nlohmann::json> byUnit;
  for (const auto& line : log) byUnit[line["unit"]] = line;
  EXPECT_EQ(byUnit["SN1"]["outcome"], "ok");
  EXPECT_EQ(byUnit["SN1"]["port"], c1);
  EXPECT_EQ(byUnit["SN1"]["command"], "write");
  EXPECT_EQ(byUnit["SN1"]["fingerprint"], "DCC70585");
  EXPECT_EQ(byUnit["SN1"]["operator"], "Ann");
  EXPECT_EQ(byUnit["SN2"]["outcome"], "differs");
  EXPECT_EQ(byUnit["SN2"]["status"], 7);
}

// A unit whose link failed is tried again as the job says, each attempt logged; an EEPROM failure
// is never tried again.
TEST_F(Station, RetriesAreForCommunicationFailuresEachAttemptLogged) {
  controller("flaky", {"--bad-block-sum", "2", "--faults-for", "1"});
  controller("dead", {"--silent"});
  controller("eeprom", {"--fail-header"});
  job({"flaky", "dead", "eeprom"}, "retries = 1\n");
  const CliRun run = sh("printf 'SN1\\nSN2\\nSN3\\n' | '" + std::string(QUINTAVA_CLI_BINARY) + "' station job.toml");
  EXPECT_EQ(run.status, 5) << run.out << run.err;
  EXPECT_NE(run.out.find(path("flaky") + ": SN1: PASS ("), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(", attempt 2)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(path("dead") + ": SN2: FAIL: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(path("eeprom") + ": SN3: FAIL: EEPROM write error ! ("), std::string::npos) << run.out;
  std::map<std::string, std::vector<std::string>> outcomes;
  for (const auto& line : jsonLines(readFile(dir / "line.jsonl")))
    if (line["command"] == "write") outcomes[line["unit"]].push_back(line["outcome"].get<std::string>() + "/" + std::to_string(line["attempt"].get<int>()));
  EXPECT_EQ(outcomes["SN1"], (std::vector<std::string>{"checksum/1", "ok/2"}));
  EXPECT_EQ(outcomes["SN2"], (std::vector<std::string>{"no-reply/1", "no-reply/2"}));
  EXPECT_EQ(outcomes["SN3"], (std::vector<std::string>{"eeprom/1"}));
}

// Without serials, an adapter that appears at a port's link starts that port; the station outlives
// its input and ends after the units asked for.
TEST_F(Station, PluggingInStartsAPort) {
  job({"late"}, "unit = \"none\"\nstart = \"plug\"\n");
  std::thread plugIn([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    controller("late");
  });
  const CliRun run = cli("station job.toml --units 1");
  plugIn.join();
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find(path("late") + ": writing\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(path("late") + ": PASS ("), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1 unit, 1 passed, 0 failed"), std::string::npos) << run.out;
}

// Everything wrong with the job is named at once, and no controller is touched.
TEST_F(Station, AJobThatDoesNotHoldIsRefusedBeforeAnythingStarts) {
  controller("c1");
  struct Case {
    const char* what;
    std::function<void()> make;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"program changed", [&] { job({"c1"}, "", "12345678"); },
       {"prog.dat gives fingerprint DCC70585, the job pins 12345678: the program file changed"}},
      {"port missing", [&] { job({"c1", "gone"}); }, {path("gone") + ": " + path("gone") + " is not there"}},
      {"both", [&] { job({"gone"}, "", "12345678"); },
       {"the job pins 12345678", path("gone") + " is not there"}},
      {"a key misspelt", [&] { job({"c1"}, "retires = 2\n"); }, {"job.toml:5: retires: no such key"}},
      {"log cannot be opened", [&] { job({"c1"}, "", kPrint, "none/line.jsonl"); },
       {"the log none/line.jsonl cannot be opened: No such file or directory"}},
      {"usb: with no adapter",
       [&] { writeFile(dir / "job.toml", "program = \"prog.dat\"\nfingerprint = \"DCC70585\"\nports = [\"usb:NOPE\"]\nlog = \"l\"\n"); },
       {"usb:NOPE: "}},
  };
  for (const Case& c : cases) {
    c.make();
    const CliRun run = cli("station job.toml", "QUINTAVA_SERIAL_LINKS_DIR='" + path("links") + "'");
    EXPECT_EQ(run.status, 2) << c.what;
    for (const std::string& line : c.lines) EXPECT_NE(run.err.find(line), std::string::npos) << c.what << ": " << run.err;
    if (std::string(c.what) != "a key misspelt") {
      EXPECT_NE(run.err.find("the station does not start"), std::string::npos) << c.what;
    }
    EXPECT_EQ(run.out.find("writing"), std::string::npos) << c.what;
  }
  stopControllers();
  EXPECT_EQ(eeprom("c1"), "");
}

// The first signal lets the unit in progress finish and starts no other; a second stops it at
// once, and its line says it was left mid-write.
TEST_F(Station, OneSignalFinishesTheUnitInProgressTwoStopItAtOnce) {
  controller("c1");
  controller("c2");
  job({"c1"});
  const CliRun once = withSignals("SN1\nSN2\n", "SN1: writing", {SIGTERM});
  EXPECT_EQ(once.status, 128 + SIGTERM) << once.err;
  EXPECT_NE(once.out.find(": SN1: PASS ("), std::string::npos) << once.out;
  EXPECT_EQ(once.out.find("SN2"), std::string::npos) << once.out;
  EXPECT_NE(once.out.find("1 unit, 1 passed, 0 failed"), std::string::npos) << once.out;

  job({"c2"});
  const CliRun twice = withSignals("SN3\n", "SN3: writing", {SIGINT, SIGINT});
  EXPECT_EQ(twice.status, 128 + SIGINT) << twice.err;
  EXPECT_NE(twice.out.find(path("c2") + ": SN3: FAIL: holds a partial program: write it again"), std::string::npos)
      << twice.out;
  EXPECT_NE(twice.out.find("1 unit, 0 passed, 1 failed"), std::string::npos) << twice.out;
}

}  // namespace
}  // namespace quintava::e2e

namespace quintava::e2e {
namespace {

// The operator's screen with four ports, at the smallest size and a larger one.
class StationScreen : public Station, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(StationScreen, TilesShowEachUnitToPassOrFailAndFollowAResize) {
  const auto [columns, rows] = GetParam();
  controller("c1");
  controller("c2", {"--fail-header"});
  controller("c3");
  controller("c4");
  job({"c1", "c2", "c3", "c4"}, "operator = \"Ann\"\n");
  Launch l;
  l.program = QUINTAVA_CLI_BINARY;
  l.args = {"station", "job.toml"};
  l.workDir = dir.path();
  l.columns = columns;
  l.rows = rows;
  Terminal t(l);
  ASSERT_TRUE(t.waitForText("Scan a unit: _")) << t.screen();
  EXPECT_EQ(t.row(0).rfind("Quintava station  prog.dat  fingerprint DCC70585  log line.jsonl", 0), 0u) << t.screen();
  EXPECT_TRUE(t.contains("Operator: Ann"));
  t.type("SN1");
  t.press(Key::Enter);
  t.type("SN2");
  t.press(Key::Enter);
  // The screen's update may come in pieces: the last of them is the totals' row.
  ASSERT_TRUE(t.waitFor([&] { return t.contains("SN1: PASS in ") && t.contains("SN2: FAIL in ") && t.contains("Failed 1"); },
                        15s))
      << t.screen();
  t.settle();
  EXPECT_TRUE(t.contains("F3 again: EEPROM write error !")) << t.screen();
  EXPECT_TRUE(t.contains("Units 2   Passed 1   Failed 1   Yield 50.0 %")) << t.screen();
  // PASS and FAIL in letters three rows high, readable without colour.
  EXPECT_TRUE(t.contains("  ###  #   ##  ##")) << t.screen();
  EXPECT_TRUE(t.contains("  ###  #  # #")) << t.screen();
  EXPECT_TRUE(t.contains("3 " + path("c3"))) << t.screen();
  EXPECT_TRUE(t.contains("4 " + path("c4"))) << t.screen();

  t.resize(columns + 40, rows + 5);
  ASSERT_TRUE(t.waitFor([&] { return t.row(0).rfind("Quintava station", 0) == 0 && t.contains("SN1: PASS in "); }, 15s))
      << t.screen();
  t.settle();
  EXPECT_TRUE(t.contains("Scan a unit: _")) << t.screen();
  // The failed unit again with its tile's key: the controller fails it again, a second FAIL.
  t.pressF(3);
  ASSERT_TRUE(t.waitForText("Units 3   Passed 1   Failed 2", 15s)) << t.screen();

  t.sendRaw("\x03");
  ASSERT_EQ(t.waitForExit(15s), 128 + SIGINT) << t.screen();
  stopControllers();
  const auto log = jsonLines(readFile(dir / "line.jsonl"));
  ASSERT_EQ(log.size(), 4u);  // three units, then the totals with the signal that stopped the station
  EXPECT_EQ(log.back()["command"], "station");
  EXPECT_EQ(log.back()["units"], 3);
  EXPECT_EQ(log.back()["signal"], SIGINT);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StationScreen, ::testing::Values(std::pair{80, 25}, std::pair{120, 40}),
                         [](const auto& row_info) {
                           return std::to_string(row_info.param.first) + "x" + std::to_string(row_info.param.second);
                         });

}  // namespace
}  // namespace quintava::e2e
