// quintava-cli's run log on a tray of simulated controllers: a whole line for each port, refused
// before any port is touched when it cannot be opened, and a run again of what it says failed.
#include <sys/stat.h>

#include <map>
#include <nlohmann/json.hpp>
#include <cctype>

#include "cli_run.h"

namespace quintava::e2e {
namespace {

namespace fs = std::filesystem;

class CliLog : public CliFixture {
 protected:
  std::vector<nlohmann::json> logLines(const std::string& name = "run.log") {
    return jsonLines(readFile(dir / name));
  }
  // Each port's lines, in order: ports of a tray end their attempts in any order.
  static std::map<std::string, std::vector<nlohmann::json>> byPort(const std::vector<nlohmann::json>& lines) {
    std::map<std::string, std::vector<nlohmann::json>> found;
    for (const auto& line : lines) found[line["port"].get<std::string>()].push_back(line);
    return found;
  }
};

// The DCC70585 of the program file, written with the settings of quintava.stp (clock external).
TEST_F(CliLog, EachPortOfATrayGetsOneCompleteLineWithItsUnit) {
  writeFile(dir / "prog.dat", programFile());
  writeFile(dir / "quintava.stp", std::string("\x01\x00\x00\x00\x00", 5));
  const struct {
    const char* name;
    std::vector<std::string> faults;
    const char* outcome;
    int status;
  } tray[] = {
      {"ok", {}, "ok", 0},
      {"silent", {"--silent"}, "no-reply", 4},
      {"eeprom", {"--fail-header"}, "eeprom", 5},
      {"sum", {"--bad-block-sum", "2"}, "checksum", 6},
      {"wrong", {"--wrong-step", "7"}, "differs", 7},
  };
  std::string args = "write prog.dat --log run.log --operator 'Ada L'";
  for (const auto& c : tray) {
    controller(c.name, c.faults);
    args += " " + port(c.name) + " --unit SN-" + c.name;
  }
  // The "ok" controller behind an adapter's udev links.
  for (const char* folder : {"by-id", "by-path"}) fs::create_directories(dir / "links" / folder);
  const fs::path byId = dir / "links/by-id/usb-FTDI_FT232R_USB_UART_A601EXYZ-if00-port0",
                 byPath = dir / "links/by-path/pci-0000:00:14.0-usb-0:1.2:1.0-port0";
  fs::create_symlink(dir / "ok", byId);
  fs::create_symlink(dir / "ok", byPath);
  const CliRun r = cli(args, "QUINTAVA_SERIAL_LINKS_DIR='" + (dir / "links").string() + "'");
  EXPECT_EQ(r.status, 7) << r.err;

  const auto lines = logLines();
  ASSERT_EQ(lines.size(), std::size(tray)) << readFile(dir / "run.log");
  auto ports = byPort(lines);
  // UTC with milliseconds, 2026-12-25T12:34:56.789Z: each 9 a digit.
  const auto utc = [](const std::string& time) {
    const std::string shape = "9999-99-99T99:99:99.999Z";
    if (time.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i)
      if (shape[i] == '9' ? !std::isdigit(static_cast<unsigned char>(time[i])) : time[i] != shape[i]) return false;
    return true;
  };
  for (const auto& c : tray) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(ports[path(c.name)].size(), 1u);
    const auto& line = ports[path(c.name)].front();
    EXPECT_EQ(line["unit"], std::string("SN-") + c.name);
    EXPECT_EQ(line["outcome"], c.outcome);
    EXPECT_EQ(line["status"], c.status);
    EXPECT_EQ(line["attempt"], 1);
    EXPECT_EQ(line["operator"], "Ada L");
    EXPECT_EQ(line["tool"], "quintava-cli");
    EXPECT_EQ(line["version"], QUINTAVA_VERSION);
    EXPECT_EQ(line["command"], "write");
    EXPECT_EQ(line["program"], "prog.dat");
    EXPECT_EQ(line["fingerprint"], "DCC70585");
    EXPECT_EQ(line["length"], 9);
    EXPECT_EQ(line["settings"]["clock"], "external");
    EXPECT_TRUE(utc(line["time"].get<std::string>())) << line["time"];
    EXPECT_FALSE(line["host"].get<std::string>().empty());
    EXPECT_FALSE(line["message"].get<std::string>().empty());
    EXPECT_GT(line["seconds"].get<double>(), 0.0);
    EXPECT_EQ(line["mismatches"].size(), std::string(c.name) == "wrong" ? 1u : 0u);
    const bool linked = std::string(c.name) == "ok";
    EXPECT_EQ(line["by_id"], linked ? nlohmann::json(byId.string()) : nlohmann::json());
    EXPECT_EQ(line["by_path"], linked ? nlohmann::json(byPath.string()) : nlohmann::json());
  }

  // The manual's jq line makes a spreadsheet's CSV of it: a header, then a row a line.
  std::istringstream manual(readFile(fs::path(QUINTAVA_SOURCE_DIR) / "man/quintava-cli.1.scd"));
  std::string jq;
  while (std::getline(manual, jq) && jq.rfind("jq -rn ", 0) != 0) {
  }
  ASSERT_EQ(jq.rfind("jq -rn ", 0), 0u) << "no jq line in the manual";
  const CliRun csv = sh(jq.substr(0, jq.find(" > run.csv")));
  ASSERT_EQ(csv.status, 0) << csv.err;
  std::istringstream rows(csv.out);
  std::string row;
  ASSERT_TRUE(std::getline(rows, row));
  EXPECT_EQ(row.rfind("\"time\",\"operator\",\"unit\",", 0), 0u) << row;
  for (const auto& line : lines) {
    ASSERT_TRUE(std::getline(rows, row)) << csv.out;
    EXPECT_NE(row.find(",\"Ada L\",\"" + line["unit"].get<std::string>() + "\",\"write\","), std::string::npos) << row;
  }
  EXPECT_FALSE(std::getline(rows, row)) << row;

  // QUINTAVA_LOG names the log when --log does not; a run appends to what is there.
  const CliRun v = cli("verify prog.dat " + port("ok"), "QUINTAVA_LOG=run.log");
  EXPECT_EQ(v.status, 0) << v.err;
  const auto after = logLines();
  ASSERT_EQ(after.size(), std::size(tray) + 1);
  EXPECT_EQ(after.back()["command"], "verify");
  EXPECT_TRUE(after.back()["unit"].is_null());
  EXPECT_TRUE(after.back()["settings"].is_null()) << "a verify sends no settings";
}

// A tray with --retries: a line for each attempt of each port, in the order of the ports, each
// attempt of a port in turn. A link faulty for its first command is tried again once; what the
// controller says of itself (an EEPROM failure) and a difference are final; a link faulty
// throughout has every attempt.
TEST_F(CliLog, EveryAttemptOfEveryPortIsOneCompleteLine) {
  writeFile(dir / "prog.dat", programFile());
  const struct {
    const char* name;
    std::vector<std::string> faults;
    std::vector<std::string> outcomes;  // of each attempt
  } tray[] = {
      {"sum", {"--bad-block-sum", "2", "--faults-for", "1"}, {"checksum", "ok"}},
      {"silent", {"--silent", "--faults-for", "2"}, {"no-reply", "ok"}},
      {"eeprom", {"--fail-header", "--faults-for", "1"}, {"eeprom"}},
      {"wrong", {"--wrong-step", "7"}, {"differs"}},
      {"broken", {"--bad-block-sum", "3"}, {"checksum", "checksum", "checksum"}},
  };
  std::string args = "write prog.dat --retries 2 --log run.log";
  for (const auto& c : tray) {
    controller(c.name, c.faults);
    args += " " + port(c.name) + " --unit U-" + std::string(c.name);
  }
  const CliRun r = cli(args);
  EXPECT_EQ(r.status, 7) << r.err;
  const auto lines = logLines();
  auto ports = byPort(lines);
  std::size_t all = 0;
  for (const auto& c : tray) {
    const auto& mine = ports[path(c.name)];
    ASSERT_EQ(mine.size(), c.outcomes.size()) << c.name << "\n" << readFile(dir / "run.log");
    all += mine.size();
    for (std::size_t attempt = 1; attempt <= mine.size(); ++attempt) {
      SCOPED_TRACE(std::string(c.name) + ", attempt " + std::to_string(attempt));
      const auto& line = mine[attempt - 1];
      EXPECT_EQ(line["unit"], "U-" + std::string(c.name));
      EXPECT_EQ(line["attempt"], attempt);
      EXPECT_EQ(line["outcome"], c.outcomes[attempt - 1]);
      EXPECT_EQ(line["status"] == 0, c.outcomes[attempt - 1] == "ok");
    }
  }
  EXPECT_EQ(lines.size(), all) << readFile(dir / "run.log");
}

// Each attempt's line is in the log as soon as the attempt ends: a run cut off (SIGKILL, a power
// cut) while a silent controller is still waited for keeps the line of the one that answered.
TEST_F(CliLog, ALineIsKeptAsSoonAsItsAttemptEnds) {
  writeFile(dir / "prog.dat", programFile());
  controller("fast");
  controller("silent", {"--silent"});
  const auto logged = [&] { return readFile(dir / "run.log").find('\n') != std::string::npos; };
  const CliRun r = interrupted({"write", "prog.dat", "--no-verify", "--log", "run.log", "-p", path("fast"), "-p",
                                path("silent")},
                               {{SIGKILL, std::chrono::milliseconds(0)}}, Started{{}, false, logged});
  EXPECT_EQ(r.status, 128 + SIGKILL);
  const auto lines = logLines();
  ASSERT_EQ(lines.size(), 1u) << readFile(dir / "run.log");
  EXPECT_EQ(lines[0]["port"], path("fast"));
  EXPECT_EQ(lines[0]["outcome"], "ok");
}

TEST_F(CliLog, UnitsComeOneLineAPortFromStandardInput) {
  writeFile(dir / "prog.dat", programFile());
  controller("c1");
  controller("c2");
  const std::string write = "'" + std::string(QUINTAVA_CLI_BINARY) + "' write prog.dat --no-verify --log run.log " +
                            port("c1") + " " + port("c2") + " --unit -";
  // A scanner ends each code with CR LF.
  const CliRun r = sh("printf 'A-17\\r\\n  B-18\\n' | " + write);
  EXPECT_EQ(r.status, 0) << r.err;
  auto lines = byPort(logLines());
  ASSERT_EQ(lines[path("c1")].size(), 1u);
  ASSERT_EQ(lines[path("c2")].size(), 1u);
  EXPECT_EQ(lines[path("c1")][0]["unit"], "A-17");
  EXPECT_EQ(lines[path("c2")][0]["unit"], "B-18");

  const CliRun shortInput = sh("printf 'A-19\\n' | " + write);
  EXPECT_EQ(shortInput.status, 1);
  EXPECT_NE(shortInput.err.find("standard input ended before the unit on " + path("c2")), std::string::npos)
      << shortInput.err;
  EXPECT_EQ(logLines().size(), 2u) << "a refused run logs nothing";
}

// Every refusal comes before a port is touched: the controller behind "c" is never written.
TEST_F(CliLog, ALogThatCannotBeOpenedOrUnitsThatDoNotFitAreRefusedBeforeAnyPortIsTouched) {
  writeFile(dir / "prog.dat", programFile());
  controller("c");
  fs::create_directory(dir / "folder.log");
  ASSERT_EQ(::mkfifo((dir / "fifo.log").c_str(), 0644), 0);
  struct Case {
    std::string args;
    std::string message;
  };
  std::vector<Case> cases = {
      {"--log folder.log", "the run log folder.log cannot be opened: Is a directory; nothing sent"},
      {"--log fifo.log", "the run log fifo.log cannot be opened: Not a regular file; nothing sent"},
      {"--log missing/run.log", "the run log missing/run.log cannot be opened: No such file or directory"},
      {"--log run.log --unit A --unit B", "--unit is given 2 times for 1 port: one for each -p, in the same order"},
      {"--log run.log --unit ''", "--unit takes a serial number, not an empty text"},
      {"--log run.log --unit - --unit A", "--unit - reads every unit from standard input: give it once, alone"},
      {"--unit A", "--unit and --operator go into the run log: name it with --log FILE or QUINTAVA_LOG"},
      {"--rerun-failed run.log", "--rerun-failed takes the ports and units from run.log: give neither -p nor --unit"},
  };
  // Another user's link in a sticky world-writable folder, as /tmp is, to a log of yours.
  if (::geteuid() == 0) {
    fs::create_directory(dir / "shared");
    ASSERT_EQ(::chmod((dir / "shared").c_str(), 01777), 0);
    writeFile(dir / "mine.log", "");
    fs::create_symlink(dir / "mine.log", dir / "shared" / "run.log");
    ASSERT_EQ(::lchown((dir / "shared" / "run.log").c_str(), 65534, 65534), 0);
    cases.push_back({"--log shared/run.log",
                     "the run log shared/run.log cannot be opened: A link of another user in a shared folder, not "
                     "followed; nothing sent"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CliRun r = cli("write prog.dat " + port("c") + " " + c.args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  if (::geteuid() == 0) {
    EXPECT_EQ(readFile(dir / "mine.log"), "") << "written through another user's link";
  }
  EXPECT_FALSE(fs::exists(dir / "run.log"));
  stopControllers();
  EXPECT_EQ(eeprom("c"), "");
}

// A tray of three: one went well, two failed; those two (and only those) are written again with
// the program and units their lines name, once their controllers work. A line cut short by a
// power cut is named and read past.
TEST_F(CliLog, RerunFailedTakesThePortsProgramsAndUnitsWhoseLastAttemptFailed) {
  writeFile(dir / "prog.dat", programFile());
  controller("good");
  controller("sum", {"--bad-block-sum", "2"});
  controller("eeprom", {"--fail-header"});
  const CliRun first = cli("write prog.dat --log run.log " + port("good") + " --unit G " + port("sum") +
                           " --unit S " + port("eeprom") + " --unit E");
  ASSERT_EQ(first.status, 6) << first.err;
  writeFile(dir / "run.log", readFile(dir / "run.log") + "{\"command\":\"write\",\"port\":\"COM");
  stopControllers();
  sims_.clear();
  fs::remove(dir / "good.eeprom");
  controller("good");
  controller("sum");
  controller("eeprom");

  const CliRun again = cli("write --rerun-failed run.log --log run.log");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.err.find("run.log line 4: not a JSON object: read past"), std::string::npos) << again.err;
  EXPECT_EQ(again.out.find(path("good")), std::string::npos) << again.out;
  EXPECT_NE(again.out.find(path("sum") + ": written and verified"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find(path("eeprom") + ": written and verified"), std::string::npos) << again.out;
  std::istringstream log(readFile(dir / "run.log"));
  std::vector<std::string> text;
  for (std::string line; std::getline(log, line);) text.push_back(line);
  ASSERT_EQ(text.size(), 6u) << "the line cut short was not ended: the next one is mixed with it";
  EXPECT_EQ(text[3], "{\"command\":\"write\",\"port\":\"COM");
  auto lines = byPort(jsonLines(text[4] + "\n" + text[5]));
  ASSERT_EQ(lines[path("sum")].size(), 1u);
  ASSERT_EQ(lines[path("eeprom")].size(), 1u);
  EXPECT_EQ(lines[path("sum")][0]["unit"], "S");
  EXPECT_EQ(lines[path("eeprom")][0]["unit"], "E");
  EXPECT_EQ(lines[path("sum")][0]["program"], "prog.dat");
  stopControllers();
  EXPECT_EQ(eeprom("good"), "") << "a port whose write went well was written again";

  const CliRun done = cli("write --rerun-failed run.log");
  EXPECT_EQ(done.status, 0);
  EXPECT_NE(done.err.find("run.log: no port whose last write failed; nothing to do"), std::string::npos) << done.err;
}

}  // namespace
}  // namespace quintava::e2e
