// The run log's lines: every field in the order the manual lists them, whole however many threads
// append at once; and what a log says is left to do.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "jobs/failed_in_log.h"
#include "jobs/run_log.h"
#include "support/scratch.h"

namespace quintava::jobs {
namespace {

using namespace std::chrono;

const system_clock::time_point kChristmas{milliseconds(1798200896789)};  // 2026-12-25T12:14:56.789Z

TEST(RunLogLine, HoldsEveryFieldInTheManualsOrder) {
  // The run carries its own fingerprint, DCC70585, and the result below a different one, so the
  // check on the line can tell which of the two a write logs.
  RunLogRun run{"quintava-cli", "1.0.0", "bench-3", "Ada", Action::Write, "prog.dat", "DCC70585", 9, DeviceSettings{}};
  run.settings->clockMode = 1;
  JobResult r;
  r.port = {"COM2", "/dev/ttyUSB1", 1};
  r.action = Action::Write;
  r.outcome = JobOutcome::Differs;
  r.message = "1 of 50 steps differ from the program";
  r.seconds = 1.23456;
  // Step 7 was sent with outputs 2 and is held with outputs 3, while the delay is 5 on both sides.
  // The line nests the held pair under "held".
  r.mismatches = {{7, 2, 5, 3, 5}};
  r.fingerprint = "8B024D9C";  // what the controller holds: the line names the program's
  // The last two values are the attempt, 2, and the exit status, 7. The empty by-path name is
  // there to come out as null.
  const RunLogPort port{"SN-0042", "/dev/serial/by-id/usb-FTDI_A601-if00-port0", "", 2, 7};

  // ordered_json keeps the keys as they stand in the text. The plain json type sorts them by name,
  // which would make the order check below meaningless.
  const auto line = nlohmann::ordered_json::parse(runLogLine(run, port, r, kChristmas));

  const std::vector<std::string> order = {"time",    "tool",        "version", "host",     "operator", "unit",
                                          "command", "port",        "device",  "by_id",    "by_path",  "program",
                                          "fingerprint", "length",  "settings", "attempt", "outcome",  "status",
                                          "message", "mismatches",  "seconds"};
  std::vector<std::string> keys;
  for (const auto& item : line.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, order);
  EXPECT_EQ(line["time"], "2026-12-25T12:14:56.789Z");
  EXPECT_EQ(line["host"], "bench-3");
  EXPECT_EQ(line["operator"], "Ada");
  EXPECT_EQ(line["unit"], "SN-0042");
  EXPECT_EQ(line["command"], "write");
  EXPECT_EQ(line["port"], "COM2");
  EXPECT_EQ(line["device"], "/dev/ttyUSB1");
  EXPECT_EQ(line["by_id"], "/dev/serial/by-id/usb-FTDI_A601-if00-port0");
  EXPECT_TRUE(line["by_path"].is_null());
  EXPECT_EQ(line["program"], "prog.dat");
  EXPECT_EQ(line["fingerprint"], "DCC70585");
  EXPECT_EQ(line["length"], 9);
  EXPECT_EQ(line["settings"]["clock"], "external");
  // Only clockMode was set above, so this word comes from the default end state.
  EXPECT_EQ(line["settings"]["end"], "last");
  EXPECT_EQ(line["attempt"], 2);
  EXPECT_EQ(line["outcome"], "differs");
  EXPECT_EQ(line["status"], 7);
  EXPECT_EQ(line["mismatches"][0]["step"], 7);
  EXPECT_EQ(line["mismatches"][0]["held"]["outputs"], 3);
  // Seconds are rounded to three decimals: 1.23456 becomes 1.235.
  EXPECT_DOUBLE_EQ(line["seconds"].get<double>(), 1.235);
}

// What a run gave no value for is null, so every line has every field; a read names what it read.
TEST(RunLogLine, WhatARunDoesNotHaveIsNullAndNamesAreValidUtf8) {
  // The fingerprint is left empty here and given in the result instead, the reverse of what a
  // write relies on: for a read, the line takes the result's.
  RunLogRun run{"quintava-cli", "1.0.0", "", "", Action::Read, "held.dat", "", 12, std::nullopt};
  JobResult r;
  // The byte 0xFF can't occur in UTF-8, and a JSON string must be valid UTF-8. The line therefore
  // spells the byte out as a backslash, x and FF, which is four plain characters.
  r.port = {"/dev/odd\xff", "/dev/odd\xff", -1};
  r.action = Action::Read;
  r.fingerprint = "7EDBF7CD";
  const auto line = nlohmann::json::parse(runLogLine(run, RunLogPort{}, r, kChristmas));
  for (const char* field : {"host", "operator", "unit", "by_id", "by_path", "settings"})
    EXPECT_TRUE(line[field].is_null()) << field;
  EXPECT_EQ(line["fingerprint"], "7EDBF7CD");
  EXPECT_EQ(line["port"], "/dev/odd\\xFF");
  EXPECT_EQ(line["mismatches"], nlohmann::json::array());
  // A default RunLogPort counts as the first attempt, so a port tried once needs no number set.
  EXPECT_EQ(line["attempt"], 1);
}

// A port tried again: each attempt its own line, with its own outcome, status, message, time and
// seconds; a result that holds no attempts (a front end of its own made it) is one line.
TEST(RunLogLines, OneForEachAttemptWithItsOwnOutcomeStatusAndTime) {
  const RunLogRun run{"quintava-cli", "1.0.0", "bench-3", "", Action::Write, "prog.dat", "DCC70585", 9, std::nullopt};
  JobResult r;
  r.port = {"COM1", "/dev/ttyS0", 0};
  // The two attempts differ in outcome, message, seconds and time, so a line that took a value
  // from the result as a whole, or from the other attempt, would fail below. The second starts 1.7
  // s after the first: 56.789 + 1.700 gives 58.489.
  r.attempts = {{1, JobOutcome::Checksum, 0, "Checksum error !", 1.5, {}, "", kChristmas},
                {2, JobOutcome::Ok, 0, "written and verified (attempt 2 of 3)", 1.25, {}, "DCC70585",
                 kChristmas + milliseconds(1700)}};
  r.attempt = 2;
  // The caller decides the exit status, and runLogLines asks it for each line. Here Ok gives 0 and
  // any other outcome 6, so the two lines must carry different numbers.
  const StatusOf statusOf = [](JobOutcome outcome, int) { return outcome == JobOutcome::Ok ? 0 : 6; };
  RunLogPort port;
  port.unit = "SN-7";
  const auto lines = runLogLines(run, port, r, statusOf);
  // This has to be an ASSERT: the loop below indexes expected by the number of lines, and a third
  // line would read past its end.
  ASSERT_EQ(lines.size(), 2u);
  const struct {
    int attempt;
    const char* outcome;
    int status;
    const char* message;
    const char* time;
    double seconds;
  } expected[] = {{1, "checksum", 6, "Checksum error !", "2026-12-25T12:14:56.789Z", 1.5},
                  {2, "ok", 0, "written and verified (attempt 2 of 3)", "2026-12-25T12:14:58.489Z", 1.25}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto line = nlohmann::json::parse(lines[i]);
    EXPECT_EQ(line["attempt"], expected[i].attempt);
    EXPECT_EQ(line["outcome"], expected[i].outcome);
    EXPECT_EQ(line["status"], expected[i].status);
    EXPECT_EQ(line["message"], expected[i].message);
    EXPECT_EQ(line["time"], expected[i].time);
    EXPECT_DOUBLE_EQ(line["seconds"].get<double>(), expected[i].seconds);
    EXPECT_EQ(line["unit"], "SN-7");
  }
  // Without attempts the single line is made from the result's own outcome and signal. Signal 2
  // reaches the status function and gives 128 + 2 = 130.
  r.attempts.clear();
  r.outcome = JobOutcome::Interrupted;
  r.signal = 2;
  const auto one = runLogLines(run, port, r, [](JobOutcome, int signal) { return 128 + signal; });
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(one[0])["status"], 130);
}

TEST(UtcTimeText, IsIso8601WithMilliseconds) {
  EXPECT_EQ(utcTimeText(system_clock::time_point{}), "1970-01-01T00:00:00.000Z");
  // 789 + 211 milliseconds make a full second, so the carry must reach the seconds, and the
  // fraction is still written as three zeros.
  EXPECT_EQ(utcTimeText(kChristmas + milliseconds(211)), "2026-12-25T12:14:57.000Z");
}

class RunLogFile : public test::ScratchDir {};

// The threads of one run share one open file, whose lock they all hold at once: they take turns.
TEST_F(RunLogFile, ThreadsOfOneRunAppendWholeLines) {
  auto log = RunLog::open((dir_ / "run.log").string());
  ASSERT_TRUE(log) << log.errorText();
  std::vector<std::thread> threads;
  // The thread number is written as one digit and read back from one character, so kThreads must
  // stay at 10 or below or the length check fails.
  constexpr int kThreads = 8, kLines = 400;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int n = 0; n < kLines; ++n)
        EXPECT_TRUE(log->append(std::to_string(t) + ":" + std::string(500, static_cast<char>('a' + t))));
    });
  // All threads must be done before the file is read, or the count would depend on timing. The
  // join also keeps log and the captured locals alive for as long as the threads use them.
  for (auto& t : threads) t.join();
  std::istringstream in(test::readFile(dir_ / "run.log"));
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    ++count;
    // A whole line is one digit, a colon and 500 letters, 502 characters. Two appends run together
    // would be longer, and a torn one shorter.
    ASSERT_EQ(line.size(), 502u) << line.substr(0, 40);
    // The letter follows from the digit, 0 with a and 7 with h, so a line of the right length that
    // mixes the text of two threads is caught too.
    ASSERT_EQ(line, line.substr(0, 2) + std::string(500, static_cast<char>('a' + (line[0] - '0'))));
  }
  EXPECT_EQ(count, kThreads * kLines);
}

TEST_F(RunLogFile, IsCreatedWithTheUsersModeAndAFolderIsRefused) {
  const auto path = dir_ / "new.log";
  // The umask belongs to the whole process, so it is put back before the first assertion, which
  // could leave the test early. With 027 a file asked for as 0666 is created as 0640.
  const mode_t found = ::umask(027);
  const bool opened = RunLog::open(path.string()).ok();
  ::umask(found);
  ASSERT_TRUE(opened);
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all, std::filesystem::perms(0640));
  std::filesystem::create_directory(dir_ / "folder.log");
  EXPECT_EQ(RunLog::open((dir_ / "folder.log").string()).error(), EISDIR);
}

// Two by-id names for one adapter (as udev gives a two-interface one): the one the port was named
// by is logged, else the first; a device no link leads to has none.
TEST_F(RunLogFile, NamesTheLinksThatLeadToTheDevice) {
  namespace fs = std::filesystem;
  for (const char* folder : {"by-id", "by-path"}) fs::create_directories(dir_ / "links" / folder);
  // Plain files stand for the device nodes, since only the paths that the links lead to matter
  // here.
  test::writeFile(dir_ / "ttyUSB0", "");
  test::writeFile(dir_ / "ttyUSB1", "");
  const fs::path a = dir_ / "links/by-id/usb-FTDI_FT232R_A601-if00-port0",
                 b = dir_ / "links/by-id/usb-FTDI_FT232R_A601-if01-port0",
                 at = dir_ / "links/by-path/pci-0000:00:14.0-usb-0:1.2:1.0-port0";
  // a and b lead to the same device and differ only in if00 and if01, so a is the first of the two
  // by name.
  for (const fs::path& link : {a, b, at}) fs::create_symlink(dir_ / "ttyUSB0", link);
  const SerialLinks links = readSerialLinks((dir_ / "links").string());
  const struct {
    fs::path device;
    fs::path byId, byPath;
  } cases[] = {
      {dir_ / "ttyUSB0", a, at},
      {b, b, at},
      {dir_ / "ttyUSB1", "", ""},
  };
  // The second case names the port by link b itself, so b is logged although a comes first. Its
  // by-path name is still found, through the device that b leads to. ttyUSB1 has no link, and both
  // names stay empty.
  for (const auto& c : cases) {
    RunLogPort port;
    nameLinks(port, links, c.device.string());
    EXPECT_EQ(port.byId, c.byId.string()) << c.device;
    EXPECT_EQ(port.byPath, c.byPath.string()) << c.device;
  }
}

// Runs of one tray: COM1 went well, then failed; COM2 failed, then went well; COM3 only verified;
// a line cut short, an array and a line of another shape are named and read past.
TEST(FailedInLog, TakesEachPortWhoseLastLineOfTheCommandFailed) {
  const std::string log =
      R"({"command":"write","port":"COM1","unit":"U1","program":"a.dat","outcome":"ok"})" "\n"
      R"({"command":"write","port":"COM2","unit":"U2","program":"a.dat","outcome":"no-reply"})" "\n"
      R"({"command":"verify","port":"COM3","unit":null,"program":"a.dat","outcome":"differs"})" "\n"
      R"({"command":"write","port":"COM1","unit":"U1b","program":"a.dat","outcome":"checksum"})" "\n"
      R"({"command":"write","port":"COM2","un)" "\n"
      "\n"
      R"({"command":"write","port":"COM2","unit":"U2","program":"a.dat","outcome":"ok"})" "\r\n"
      R"([1,2])" "\n"
      R"({"command":"write","port":4,"outcome":"eeprom"})" "\n"
      R"({"command":"write","port":"/dev/ttyUSB0","program":"b.dat","outcome":"eeprom","attempt":1})" "\n"
      // A station's totals: no port, no problem.
      R"({"command":"station","program":"a.dat","units":3,"passed":2,"failed":1})" "\n";

  const FailedInLog writes = failedInLog(log, Action::Write);
  ASSERT_EQ(writes.ports.size(), 2u);
  EXPECT_EQ(writes.ports[0].port, "COM1");
  EXPECT_EQ(writes.ports[0].unit, "U1b");
  EXPECT_EQ(writes.ports[0].program, "a.dat");
  EXPECT_EQ(writes.ports[0].line, 4);
  EXPECT_EQ(writes.ports[1].port, "/dev/ttyUSB0");
  EXPECT_EQ(writes.ports[1].unit, "");
  EXPECT_EQ(writes.ports[1].program, "b.dat");
  const std::vector<std::string> problems = {
      "line 5: not a JSON object", "line 8: not a JSON object",
      "line 9: not a run log line (command, port and outcome text; program, unit and fingerprint text or null)"};
  EXPECT_EQ(writes.problems, problems);

  // Lines of other commands don't count, so COM3's failed verify shows up here and was not among
  // the writes.
  const FailedInLog verifies = failedInLog(log, Action::Verify);
  ASSERT_EQ(verifies.ports.size(), 1u);
  EXPECT_EQ(verifies.ports[0].port, "COM3");
  EXPECT_TRUE(failedInLog(log, Action::Read).ports.empty());
  EXPECT_TRUE(failedInLog("", Action::Write).ports.empty());
}

// Which failed ports a run again takes, and with which program.
TEST(RerunOf, TakesThePortsOfTheProgramGivenOrOfTheOneTheirLinesName) {
  const FailedPort com1{"COM1", "a.dat", "U1", "DCC70585", 3}, com2{"COM2", "b.dat", "U2", "11111111", 5},
      com3{"COM3", "a.dat", "", "DCC70585", 6}, byPrint{"COM4", "", "U4", "7EDBF7CD", 8};
  const struct {
    const char* name;
    std::vector<FailedPort> failed;
    Action action;
    std::string program, fingerprint;
    std::vector<std::string> ports;
    std::string use, problem;
  } cases[] = {
      {"one program named", {com1, com3}, Action::Write, "", "", {"COM1", "COM3"}, "a.dat", ""},
      {"the program given picks its ports", {com1, com2, com3}, Action::Write, "a.dat", "", {"COM1", "COM3"}, "a.dat", ""},
      {"a program given that no line names", {com1}, Action::Verify, "c.dat", "", {}, "c.dat", ""},
      {"two programs", {com1, com2}, Action::Write, "", "", {"COM1", "COM2"}, "",
       "the ports to run again were given a.dat and b.dat: give PROGRAM to take the ports of one"},
      {"no program named", {com1, byPrint}, Action::Verify, "", "", {"COM1", "COM4"}, "",
       "line 8 names no program for COM4: give PROGRAM or --fingerprint"},
      {"the fingerprint given picks its ports", {com1, byPrint}, Action::Verify, "", "7EDBF7CD", {"COM4"}, "", ""},
      {"settings take every port", {com1, com2}, Action::Settings, "", "", {"COM1", "COM2"}, "", ""},
      {"one read at a time", {com1, com3}, Action::Read, "", "", {"COM1", "COM3"}, "",
       "read takes one port: 2 ports' last read failed; give OUT"},
      {"the read into OUT", {com1, com2}, Action::Read, "b.dat", "", {"COM2"}, "b.dat", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty program or fingerprint means that none was given. The ports are then all taken, and
    // the program is the one name their lines share. If the names differ or one is missing,
    // problem says so and the program stays empty, but the ports are still listed. Settings need
    // no program, so differing names are no problem there.
    const Rerun r = rerunOf(c.failed, c.action, c.program, c.fingerprint);
    std::vector<std::string> ports;
    for (const FailedPort& p : r.ports) ports.push_back(p.port);
    EXPECT_EQ(ports, c.ports);
    EXPECT_EQ(r.problem, c.problem);
    EXPECT_EQ(r.program, c.use);
  }
}

}  // namespace
}  // namespace quintava::jobs
