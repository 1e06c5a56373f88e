// quintava-cli as a script or a workshop uses it: the real binary against quintava-sim controllers.
#include <algorithm>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli_run.h"
#include "quintava_session.h"
#include "simulator.h"

namespace quintava::e2e {
namespace {

namespace fs = std::filesystem;

// The EEPROM that holds that program after a download: settings, length, then mask and delay.
std::string eepromOf(std::uint8_t settings, int length) {
  std::string e{static_cast<char>(settings), static_cast<char>(length)};
  for (int i = 0; i < 50; ++i) e += {static_cast<char>(i == 0 ? 5 : i == 6 ? 2 : 0), static_cast<char>(i == 0 ? 42 : i == 6 ? 5 : 1)};
  return e;
}

using Cli = CliFixture;

TEST_F(Cli, WritesAndVerifiesATrayOfFourControllersAtOnce) {
  writeFile(dir / "prog.dat", programFile());
  std::string ports;
  for (const char* n : {"c1", "c2", "c3", "c4"}) {
    controller(n);
    ports += " " + port(n);
  }
  const CliRun r = cli("write prog.dat" + ports);
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  for (const char* n : {"c1", "c2", "c3", "c4"}) {
    ASSERT_TRUE(std::getline(lines, line)) << r.out;
    EXPECT_NE(line.find((dir / n).string() + ": written and verified, 9 steps, "), std::string::npos) << line;
  }
  for (const char* n : {"c1", "c2", "c3", "c4"}) {
    stopControllers();
    EXPECT_EQ(eeprom(n), eepromOf(0, 9)) << n;
  }
  EXPECT_EQ(r.err.find('\033'), std::string::npos) << "an escape sequence though stderr is no terminal";
  EXPECT_EQ(r.out.find('\033'), std::string::npos);
}

// Each way a run can fail, from its input to the controller's faults, has its status and the words
// the program uses too: in words on standard error, or as the outcome and message of --json. Every
// row has controllers of its own, so the rows run at once.
TEST_F(Cli, EachFailureHasItsStatusAndItsMessage) {
  writeFile(dir / "prog.dat", programFile());
  writeFile(dir / "bad.dat", "not a program");
  controller("ok");
  for (const std::string suffix : {"", "2"}) {
    controller("sum" + suffix, {"--bad-block-sum", "2"});
    controller("wrong" + suffix, {"--wrong-step", "7"});
  }
  controller("silent", {"--silent"});
  controller("eeprom", {"--fail-header"});
  controller("silent-after", {"--silent-after", "5"});
  controller("odd", {"--odd-settings-reply"});
  controller("unreadable", {"--bad-stream-sum"});
  controller("dribble", {"--dribble", "1800"});
  const struct {
    std::string args;
    int status;
    std::string outcome;  // of --json; none: the message is read on standard error
    std::string message;
  } cases[] = {
      {"write prog.dat " + port("ok") + " " + port("ok"), 1, "", "the same port twice"},
      {"write bad.dat " + port("ok"), 2, "", "Incorrect file !"},
      {"write missing.dat " + port("ok"), 2, "", "Load error !"},
      {"write prog.dat -p '" + (dir / "nothing").string() + "'", 3, "", "Cannot open " + (dir / "nothing").string()},
      {"write prog.dat " + port("silent"), 4, "", "Communication error ! Check the connect !"},
      {"write prog.dat " + port("eeprom"), 5, "", "EEPROM write error !"},
      {"write prog.dat " + port("sum"), 6, "", "Checksum error !"},
      {"write prog.dat " + port("wrong"), 7, "", "1 of 50 steps differ"},
      // The largest status of several ports.
      {"write prog.dat " + port("sum2") + " " + port("wrong2"), 7, "", "Checksum error !"},
      {"write prog.dat " + port("silent-after"), 4, "no-reply", "Checksum error ! No sum came: the controller stopped answering."},
      {"settings " + port("odd"), 4, "odd-reply", "The controller gave an odd reply to the settings."},
      {"write prog.dat " + port("unreadable"), 8, "not-verified", "stored, not verified: Checksum error !"},
      {"write prog.dat " + port("dribble"), 4, "no-reply", "Communication error !"},
  };
  std::vector<std::string> argsList;
  for (const auto& c : cases) argsList.push_back(c.args + (c.outcome.empty() ? "" : " --json"));
  const std::vector<CliRun> runs = clisAtOnce(argsList);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const auto& c = cases[i];
    const CliRun& r = runs[i];
    SCOPED_TRACE(argsList[i]);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    if (c.outcome.empty()) {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      continue;
    }
    ASSERT_EQ(jsonLines(r.out).size(), 1u) << r.out;
    const auto j = jsonLines(r.out)[0];
    EXPECT_EQ(j["outcome"], c.outcome);
    EXPECT_NE(j["message"].get<std::string>().find(c.message), std::string::npos) << j["message"];
  }
  stopControllers();
  // A refused file sends nothing: the controller behind "ok" was never written.
  EXPECT_EQ(eeprom("ok"), "");
  // Not verified, but stored: the program is on the controller.
  EXPECT_EQ(eeprom("unreadable").size(), 102u);
}

TEST_F(Cli, VerifyNamesTheStepThatDiffersInWordsAndInJson) {
  writeFile(dir / "prog.dat", programFile());
  controller("wrong", {"--wrong-step", "7"});
  const CliRun r = cli("write prog.dat " + port("wrong") + " --json");
  EXPECT_EQ(r.status, 7);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["command"], "write");
  EXPECT_EQ(j["outcome"], "differs");
  EXPECT_EQ(j["port"], (dir / "wrong").string());
  ASSERT_EQ(j["mismatches"].size(), 1u);
  EXPECT_EQ(j["mismatches"][0]["step"], 7);
  EXPECT_EQ(j["mismatches"][0]["sent"]["outputs"], 2);
  EXPECT_EQ(j["mismatches"][0]["held"]["outputs"], 3);
  EXPECT_EQ(j["mismatches"][0]["held"]["delay"], 5);
  EXPECT_EQ(j["fingerprint"], "8B024D9C");  // what the controller holds, not what was sent (DCC70585)

  const CliRun v = cli("verify prog.dat " + port("wrong"));
  EXPECT_EQ(v.status, 7);
  EXPECT_NE(v.err.find("step 7: sent outputs 2 for 5 s, the controller holds 3 for 5 s"), std::string::npos) << v.err;
}

// The fingerprint of what the controller holds, with or without the file; DCC70585 is the
// program's, 7EDBF7CD that of a controller never written (every step off for 1 s).
TEST_F(Cli, ReadAndVerifyNameTheFingerprintAndVerifyChecksOneWithoutAFile) {
  writeFile(dir / "prog.dat", programFile());
  writeFile(dir / "c1.eeprom", eepromOf(0, 9));
  controller("c1");
  controller("blank");
  const struct {
    std::string args;
    int status;
    std::string message;
  } cases[] = {
      {"read got.dat " + port("c1"), 0, "read 50 steps into got.dat, fingerprint DCC70585"},
      {"verify prog.dat " + port("c1"), 0, "verified: all 50 steps match, fingerprint DCC70585"},
      {"verify --fingerprint DCC70585 " + port("c1"), 0, "verified: all 50 steps match fingerprint DCC70585"},
      {"verify --fingerprint dcc70585 " + port("c1"), 0, "verified: all 50 steps match fingerprint DCC70585"},
      {"verify --fingerprint DCC70585 " + port("blank"), 7, "the controller holds fingerprint 7EDBF7CD, not DCC70585"},
      {"verify --fingerprint DCC7058 " + port("c1"), 1, "--fingerprint takes 8 hex digits, not 'DCC7058'"},
      {"verify --fingerprint 0xDCC7058 " + port("c1"), 1, "--fingerprint takes 8 hex digits"},
      {"verify " + port("c1"), 1, "PROGRAM or --fingerprint is required"},
      {"verify prog.dat --fingerprint DCC70585 " + port("c1"), 1, "excludes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const CliRun r = cli(c.args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
  }
  const auto j = nlohmann::json::parse(cli("verify prog.dat --json " + port("blank")).out);
  EXPECT_EQ(j["outcome"], "differs");
  EXPECT_EQ(j["fingerprint"], "7EDBF7CD");
  const auto f = nlohmann::json::parse(cli("verify --fingerprint 7EDBF7CD --json " + port("blank")).out);
  EXPECT_EQ(f["status"], 0);
  EXPECT_EQ(f["fingerprint"], "7EDBF7CD");
}

TEST_F(Cli, ReadWritesTheProgramFileByteForByteAndKeepsAnOldOneOnFailure) {
  writeFile(dir / "c1.eeprom", eepromOf(0x10, 9));
  controller("c1");
  const CliRun r = cli("read got.dat --length 9 " + port("c1"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(dir / "got.dat"), programFile(9));
  EXPECT_NE(r.out.find("read 9 steps into got.dat"), std::string::npos) << r.out;

  controller("silent", {"--silent"});
  writeFile(dir / "kept.dat", "earlier");
  EXPECT_EQ(cli("read kept.dat " + port("silent")).status, 4);
  EXPECT_EQ(readFile(dir / "kept.dat"), "earlier");
}

TEST_F(Cli, SettingsShowAndPorts) {
  controller("c1");
  const CliRun s = cli("settings " + port("c1") + " --clock external --speed fast --save");
  EXPECT_EQ(s.status, 0) << s.err;
  EXPECT_NE(s.out.find("settings sent (0x14)"), std::string::npos) << s.out;
  EXPECT_EQ(readFile(dir / "quintava.stp"), std::string("\x01\x00\x00\x01\x00", 5));

  writeFile(dir / "prog.dat", programFile(2));
  const CliRun show = cli("show prog.dat");
  EXPECT_EQ(show.status, 0);
  // Each step's time at the fast speed quintava.stp now says.
  EXPECT_EQ(show.out, "step  12345678  delay at Fast speed\n   1  #.#.....    4.2 s\n   2  ........    0.1 s\n"
                      "2 steps: 43 s at normal speed, 4.3 s at fast speed\nfingerprint DCC70585\n");
  const auto j = nlohmann::json::parse(cli("show prog.dat --json").out);
  EXPECT_EQ(j["length"], 2);
  EXPECT_EQ(j["settings"]["speed"], "fast");  // from the quintava.stp just saved
  EXPECT_EQ(j["steps"][0]["outputs"], 5);
  EXPECT_EQ(j["fingerprint"], "DCC70585");  // of all 50 slots, not of the 2 steps

  const CliRun p = cli("ports --json");
  EXPECT_EQ(p.status, 0);
  std::istringstream lines(p.out);
  std::string line;
  int objects = 0;
  while (std::getline(lines, line)) {
    const auto port = nlohmann::json::parse(line);
    if (port.contains("port")) {
      EXPECT_EQ(port["port"], "COM" + std::to_string(++objects));
    }
  }
  EXPECT_EQ(objects, 4);
  EXPECT_EQ(cli("--version").out, "quintava-cli " + version() + " (MIT licence)\n");
}

// On a terminal, stderr shows how far the download has come.
TEST_F(Cli, OnATerminalTheProgressIsShown) {
  writeFile(dir / "prog.dat", programFile());
  controller("c1");
  Launch l;
  l.program = QUINTAVA_CLI_BINARY;
  l.args = {"write", "prog.dat", "-p", (dir / "c1").string()};
  l.workDir = dir.path();
  Terminal t(l);
  EXPECT_TRUE(t.waitFor([&] { return t.contains(" of 5, ") && t.contains(" of 133 bytes"); }, 5s)) << t.screen();
  EXPECT_EQ(t.waitForExit(10s), 0);
  EXPECT_TRUE(t.waitForText("written and verified, 9 steps")) << t.screen();
}

// The program itself: --help and --version need no terminal; a file named on the command line is
// loaded at start.
TEST_F(Cli, QuintavaTakesHelpVersionAndAProgramFile) {
  for (const char* option : {"--help", "--version"}) {
    const std::string command = "'" + std::string(QUINTAVA_BINARY) + "' " + option + " </dev/null >'" +
                                (out / "stdout").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << option;
    EXPECT_NE(readFile(out / "stdout").find(option == std::string("--help") ? "Usage: quintava" : "quintava " + version()),
              std::string::npos)
        << readFile(out / "stdout");
  }
  writeFile(dir / "prog.dat", programFile());
  writeFile(dir / "quintava.cfg", "Serialport: COM1");
  const int spare = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);  // a line where nobody answers
  ASSERT_GE(spare, 0);
  ASSERT_EQ(::grantpt(spare), 0);
  ASSERT_EQ(::unlockpt(spare), 0);
  Launch l;
  l.program = QUINTAVA_BINARY;
  l.args = {"prog.dat"};
  l.workDir = dir.path();
  l.env = {{"QUINTAVA_COM1", ::ptsname(spare)}};
  Terminal t(l);
  ASSERT_TRUE(t.waitForText("F10-Quit", 10s)) << t.screen();
  t.pressF(4);
  ASSERT_TRUE(t.waitForText("Step 1")) << t.screen();
  EXPECT_TRUE(t.waitForText("42")) << "step 1 of the loaded file\n" << t.screen();
  EXPECT_TRUE(t.contains("[×]  out 1") && t.contains("[×]  out 3")) << t.screen();
  ::close(spare);
}

// Each command's help ends with an example of that command, and every option says what it does.
TEST_F(Cli, EachCommandsHelpHasItsOwnExampleAndDescribesEveryOption) {
  for (const std::string command : {"write", "verify", "read", "settings", "show", "import", "simulate", "ports", "help"}) {
    SCOPED_TRACE(command);
    const CliRun help = cli(command + " --help");
    ASSERT_EQ(help.status, 0) << help.err;
    const std::string example = "Example:\n  quintava-cli " + command + " ";
    EXPECT_NE(help.out.find(example), std::string::npos) << help.out;
    // An option line is "  --name TYPE   what it does" (a positional's "  NAME TYPE   ..."); after a long
    // name the words are on the next line.
    const auto bare = [](const std::string& line) {
      std::istringstream words(line);
      std::string word;
      if (line.rfind("  ", 0) != 0 || line.rfind("   ", 0) == 0 || !(words >> word)) return false;
      if (word[0] != '-' && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos) return false;
      while (words >> word) {
        const std::string type = word.substr(0, word.find(':'));
        if (type.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos) return false;
      }
      return true;  // the name, its type and REQUIRED, and nothing after them
    };
    const std::size_t from = std::min(help.out.find("Positionals:"), help.out.find("Options:"));
    std::istringstream lines(help.out.substr(from, help.out.find("Exit status:") - from));
    std::string line, named;
    while (std::getline(lines, line)) {
      if (!named.empty()) {
        EXPECT_EQ(line.rfind("                ", 0), 0u) << named << " has no description";
      }
      named = bare(line) ? line : "";
    }
  }
  EXPECT_NE(cli("settings --help").out.find("clock mode: internal = Internal clock (Start mode), external = External "
                                            "clock (Step mode)"),
            std::string::npos);
}

// The program is fine when quintava.stp is not: show prints it, marks the settings, and says so in its status.
TEST_F(Cli, ShowPrintsTheProgramWhenTheSettingsFileIsIncorrect) {
  writeFile(dir / "prog.dat", programFile(2));
  writeFile(dir / "quintava.stp", std::string("\x01\x00\x07\x01", 4));
  const CliRun table = cli("show prog.dat");
  EXPECT_EQ(table.status, 2);
  EXPECT_EQ(table.out.rfind("step  12345678  delay\n   1  #.#.....     42 s\n", 0), 0u) << table.out;
  EXPECT_EQ(table.err.rfind("quintava-cli: settings file quintava.stp is incorrect", 0), 0u) << table.err;
  EXPECT_NE(table.err.find("the program is shown without them"), std::string::npos) << table.err;
  const CliRun json = cli("show prog.dat --json");
  EXPECT_EQ(json.status, 2);
  const auto j = nlohmann::json::parse(json.out);
  EXPECT_EQ(j["length"], 2);
  EXPECT_TRUE(j["settings"].is_null());
  EXPECT_NE(j["settings_error"].get<std::string>().find("is incorrect"), std::string::npos);
}

// simulate reads the program and the settings as show does and plays them with the dry run's player;
// what cannot be simulated is a usage error that names what to give instead.
TEST_F(Cli, SimulateGivesTheOutputsAtATimeAndEveryChangeUnderTheSettings) {
  writeFile(dir / "prog.dat", programFile(3, 129));  // 42 s, 1 s, 1 s
  writeFile(dir / "once.stp", std::string("\x00\x00\x01\x01\x01", 5));  // one time, fast, clear
  writeFile(dir / "steps.stp", std::string("\x01\x00\x00\x00\x00", 5));  // step mode
  const struct {
    std::string args;
    int status;
    std::string out;  // or the start of stderr's message
  } cases[] = {
      {"--at 42", 0, "    time  step  12345678\n    42 s     2  ........\n"},
      {"--timeline", 0,
       "    time  step  12345678\n     0 s     1  #.#.....\n    42 s     2  ........\n    43 s     3  #......#\n"
       "    44 s     1  #.#.....\nrepeats every 44 s\n"},
      {"--settings once.stp --at 4.3 --json", 0, "{\"outputs\":129,\"step\":3,\"time\":4.3}\n"},
      {"--settings once.stp --at 4.4 --json", 0, "{\"outputs\":0,\"step\":null,\"time\":4.4}\n"},
      {"--settings steps.stp --clock 4", 0, "pulses  step  12345678\n     4     2  ........\n"},
      {"--settings steps.stp --at 5", 1, "quintava-cli: the settings say step mode"},
      {"--clock 5", 1, "quintava-cli: --clock is for step mode"},
      {"--at 1,5", 1, "quintava-cli: --at takes the seconds from the start"},
      {"", 1, "quintava-cli: simulate needs --at SECONDS, --timeline or --clock N"},
      {"--at 5 --timeline", 1, "quintava-cli: --at excludes --timeline"},
      {"--settings prog.dat --at 5", 2, "quintava-cli: settings file prog.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const CliRun r = cli("simulate prog.dat " + c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 0) EXPECT_EQ(r.out, c.out);
    else EXPECT_EQ(r.err.rfind(c.out, 0), 0u) << r.err;
  }
}

// Bash completion as bash runs it: a name with a space is one candidate, import offers the JSON
// files, and -o the program files; folders to go into throughout. -p offers the adapters by their
// links, only what follows the word's last ':' (bash puts the completion there).
TEST_F(Cli, BashCompletionKeepsNamesWholeAndOffersEachCommandItsFiles) {
  for (const char* name : {"my prog.dat", "other.dat", "edited prog.json", "x.json", "notes.txt", "sheet.csv"})
    writeFile(dir / name, "");
  fs::create_directory(dir / "sub dir");
  TempDir links;
  fs::create_directories(links / "by-id");
  fs::create_directories(links / "by-path");
  fs::create_symlink(dir / "other.dat", links / "by-id" / "usb-FTDI_FT232R_USB_UART_A601EXYZ-if00-port0");
  fs::create_symlink(dir / "other.dat", links / "by-path" / "pci-0000:00:14.0-usb-0:1:1.0-port0");
  const struct {
    std::string words;  // the words before the one completed, and that one's start
    std::string cur;
    std::string candidates;  // sorted, one per line
  } cases[] = {
      {"write", "my", "my prog.dat\n"},
      {"write", "", "my prog.dat\nother.dat\nsub dir\n"},
      {"import", "", "edited prog.json\nsub dir\nx.json\n"},
      {"import x.json -o", "", "my prog.dat\nother.dat\nsub dir\n"},
      {"import --csv", "", "sheet.csv\nsub dir\n"},
      {"write --settings", "no", "notes.txt\n"},
      {"simulate my.dat", "--t", "--timeline\n"},
      {"simulate my.dat --clock", "", "\n"},  // a number of pulses: nothing to offer
      {"write prog.dat --backup", "", "sub dir\n"},  // a folder only
      {"write -p", "", "COM1\nCOM2\nCOM3\nCOM4\npath:pci-0000:00:14.0-usb-0:1:1.0-port0\nusb:A601EXYZ\n"},
      {"write -p", "usb:A", "A601EXYZ\n"},
      {"write -p usb :", "A6", "A601EXYZ\n"},  // as bash breaks the words without bash-completion
      {"verify -p", "path:pci-0000:00:14.0-usb-0:1", "1:1.0-port0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words + " '" + c.cur + "'");
    const std::string script = std::string(QUINTAVA_SOURCE_DIR) + "/cli/quintava-cli.bash";
    const CliRun r = sh("QUINTAVA_SERIAL_LINKS_DIR='" + links.path().string() + "' bash -c 'source \"$0\"; COMP_WORDS=(quintava-cli " + c.words +
                        " \"$1\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _quintava_cli; "
                        "printf \"%s\\n\" \"${COMPREPLY[@]}\" | sort' '" + script + "' '" + c.cur + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.candidates);
  }
}

// What `cmake --install` puts in place: the three programs, the help file and three manual pages
// that man renders.
TEST(Install, PutsTheProgramsTheHelpAndTheManualPagesInPlace) {
  TempDir prefix, out;
  const std::string command = "cmake --install '" + std::string(QUINTAVA_BUILD_DIR) + "' --prefix '" +
                              prefix.path().string() + "' >'" + (out / "log").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << readFile(out / "log");
  for (const char* file : {"bin/quintava", "bin/quintava-cli", "bin/quintava-sim", "share/quintava/quintava.hlp",
                           "share/man/man1/quintava.1", "share/man/man1/quintava-cli.1", "share/man/man1/quintava-sim.1",
                           "share/doc/quintava/README.md", "share/doc/quintava/copyright", "share/doc/quintava/changelog",
                           "share/bash-completion/completions/quintava-cli"})
    EXPECT_TRUE(fs::exists(prefix / file)) << file;
  for (const char* page : {"quintava", "quintava-cli", "quintava-sim"}) {
    const std::string man = "man -l '" + (prefix / ("share/man/man1/" + std::string(page) + ".1")).string() + "' >'" +
                            (out / "page").string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(man.c_str()), 0) << page;
    EXPECT_NE(readFile(out / "page").find(page), std::string::npos) << page;
  }
}

}  // namespace
}  // namespace quintava::e2e
