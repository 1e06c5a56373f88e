// quintava-cli where a lab must trust it: interrupted, misconfigured or odd, it never leaves a
// controller wrong without a word. The real binary against quintava-sim controllers.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "cli_run.h"
#include "quintava_session.h"
#include "simulator.h"

namespace quintava::e2e {
namespace {

namespace fs = std::filesystem;

class CliTrust : public CliFixture {
 protected:
  void SetUp() override { writeFile(dir / "prog.dat", programFile()); }
};

// Every file is checked before a byte is sent: a refused settings, program, port or output file
// is status 2 with the file named, and the line is never even opened.
TEST_F(CliTrust, ARefusedFileSendsNothing) {
  controller("c1");
  writeFile(dir / "empty", "");
  writeFile(dir / "two", std::string("\x01\x00", 2));
  writeFile(dir / "odd", std::string("\x01\x00\x02\x00\x00", 5));
  writeFile(dir / "mask.dat", programFile(9, 999));
  writeFile(dir / "long.dat", programFile(99));
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  const std::string trace = "QUINTAVA_TRACE='" + path("trace") + "'";
  const struct {
    std::string args, message, env;
  } cases[] = {
      {"write prog.dat --settings empty " + port("c1"), "settings file empty is incorrect (0 bytes long, not 5)", ""},
      {"write prog.dat --settings two " + port("c1"), "(2 bytes long, not 5)", ""},
      {"write prog.dat --settings odd " + port("c1"), "(byte 3 is 0x02, not 0 or 1)", ""},
      {"write prog.dat --settings prog.dat " + port("c1"), "settings file prog.dat is incorrect", ""},
      {"write prog.dat --settings folder " + port("c1"), "settings file folder cannot be read: Is a directory", ""},
      {"write prog.dat --settings /dev/null " + port("c1"), "cannot be read: Not a regular file", ""},
      {"settings --from fifo " + port("c1"), "settings file fifo cannot be read: Not a regular file", ""},
      {"write mask.dat " + port("c1"), "mask.dat: out of range, nothing sent: step 3: mask 999 is not 0-255", ""},
      {"verify long.dat " + port("c1"), "length 99 is not 1-50", ""},
      {"read folder/ " + port("c1"), "folder/ cannot be written", ""},
      {"read no/such/out.dat " + port("c1"), "no/such/out.dat cannot be written: no/such: No such file", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const CliRun r = cli(c.args, trace);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err.rfind("quintava-cli: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // quintava.stp and quintava.cfg: a FIFO, a wrong byte, a port beyond COM4.
  ASSERT_EQ(::mkfifo((dir / "quintava.stp").c_str(), 0644), 0);
  EXPECT_EQ(cli("settings " + port("c1"), trace).status, 2);
  fs::remove(dir / "quintava.stp");
  writeFile(dir / "quintava.cfg", "Serialport: COM7");
  CliRun cfg = cli("write prog.dat", trace);
  EXPECT_EQ(cfg.status, 2);
  EXPECT_NE(cfg.err.find("quintava.cfg is incorrect: it names no port COM1 to COM4"), std::string::npos) << cfg.err;
  fs::remove(dir / "quintava.cfg");
  ASSERT_EQ(::mkfifo((dir / "quintava.cfg").c_str(), 0644), 0);
  cfg = cli("settings", trace);
  EXPECT_EQ(cfg.status, 2);
  EXPECT_NE(cfg.err.find("quintava.cfg cannot be read: Not a regular file"), std::string::npos) << cfg.err;

  EXPECT_FALSE(fs::exists(dir / "trace")) << "a line was opened:\n" << readFile(dir / "trace");
  stopControllers();
  EXPECT_EQ(eeprom("c1"), "") << "the controller stored something";
}

// A controller unplugged mid-transfer is named so, and another program on the port is named.
TEST_F(CliTrust, AControllerThatGoesAwayAndAProgramThatSharesThePortAreNamed) {
  Simulator& slow = controller("slow", {"--dribble", "200"});
  std::thread unplug([&] {
    std::this_thread::sleep_for(500ms);
    slow.stop();
  });
  const CliRun gone = cli("write prog.dat " + port("slow"));
  unplug.join();
  EXPECT_EQ(gone.status, 4);
  EXPECT_NE(gone.err.find("The device went away (unplugged?)."), std::string::npos) << gone.err;

  controller("silent", {"--silent"});
  const pid_t holder = ::fork();
  if (holder == 0) {
    const int fd = ::open(path("silent").c_str(), O_RDWR | O_NOCTTY);
    ::dup2(fd, STDIN_FILENO);
    ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // It holds the port once it runs sleep.
  const auto giveUp = std::chrono::steady_clock::now() + 5s;
  while (readFile("/proc/" + std::to_string(holder) + "/cmdline").rfind("sleep", 0) != 0 &&
         std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(1ms);
  const CliRun shared = cli("settings " + port("silent"));
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(shared.status, 4);
  EXPECT_NE(shared.err.find("The port is also open in sleep (pid " + std::to_string(holder) + ")"), std::string::npos)
      << shared.err;
  EXPECT_EQ(shared.err.find("quintava-sim"), std::string::npos) << "the peer is named as a sharer";
}

// Eight controllers on long device paths at 80 columns: one line of progress, then the results in
// the order of -p, with nothing left above them.
TEST_F(CliTrust, ATrayOfEightStaysReadable) {
  const std::string deep = "a-folder-with-a-rather-long-name/for-each-controller-of-the-tray";
  fs::create_directories(dir / deep);
  std::vector<std::string> args = {"write", "prog.dat"};
  for (int n = 1; n <= 8; ++n) {
    controller(deep + "/c" + std::to_string(n), n == 3 ? std::vector<std::string>{"--silent"} : std::vector<std::string>{});
    args.push_back("-p");
    args.push_back(path(deep + "/c" + std::to_string(n)));
  }
  Launch l;
  l.program = QUINTAVA_CLI_BINARY;
  l.args = args;
  l.workDir = dir.path();
  Terminal t(l);
  EXPECT_TRUE(t.waitFor([&] { return t.contains("8 ports: ") || t.contains("download"); }, 5s)) << t.screen();
  EXPECT_EQ(t.waitForExit(15s), 4);
  t.settle();
  // The results start on the first row: no progress was left above them.
  EXPECT_EQ(t.row(0).rfind(path(deep).substr(0, 70), 0), 0u) << t.screen();
  std::string screen;
  for (int y = 0; y < 25; ++y) screen += t.row(y).substr(0, t.row(y).find_last_not_of(' ') + 1);
  std::size_t at = 0;
  for (int n = 1; n <= 8; ++n) {
    at = screen.find("/c" + std::to_string(n) + ": ", at);
    EXPECT_NE(at, std::string::npos) << "c" << n << " out of order\n" << t.screen();
  }
  EXPECT_FALSE(t.contains("ports:")) << t.screen();

  // stdout and stderr in one file: still in the order of -p.
  const CliRun mixed = cli("write prog.dat " + port(deep + "/c3") + " " + port(deep + "/c1") + " 2>&1");
  std::istringstream lines(mixed.out);
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_NE(first.find("/c3: Communication error !"), std::string::npos) << mixed.out;
  EXPECT_NE(second.find("/c1: written and verified, 9 steps"), std::string::npos) << mixed.out;
}

TEST_F(CliTrust, OneDeviceUnderTwoNamesOneTraceAndSettingsSavedOnlyOnceTaken) {
  controller("c1");
  controller("c2");
  fs::create_symlink(dir / "c1", dir / "other-name");
  const CliRun twice = cli("write prog.dat " + port("c1") + " " + port("other-name"));
  EXPECT_EQ(twice.status, 1);
  EXPECT_NE(twice.err.find("the same port twice"), std::string::npos) << twice.err;
  fs::create_directory(dir / "sub");
  EXPECT_EQ(cli("write prog.dat -p '" + path("sub/../c1") + "' " + port("c1")).status, 1);

  EXPECT_EQ(cli("write prog.dat " + port("c1") + " " + port("c2"), "QUINTAVA_TRACE='" + path("trace") + "'").status, 0);
  const std::string trace = readFile(dir / "trace");
  EXPECT_EQ(trace.find("trace begins"), trace.rfind("trace begins")) << "more than one header\n" << trace;
  EXPECT_NE(trace.find(path("c1") + " download begins"), std::string::npos) << trace;
  EXPECT_NE(trace.find(path("c2") + " download begins"), std::string::npos) << trace;

  controller("silent", {"--silent"});
  EXPECT_EQ(cli("settings --speed fast --save " + port("silent")).status, 4);
  EXPECT_FALSE(fs::exists(dir / "quintava.stp")) << "saved though the controller never took them";
  EXPECT_EQ(cli("settings --speed fast --save " + port("c1")).status, 0);
  EXPECT_EQ(readFile(dir / "quintava.stp"), std::string("\x00\x00\x00\x01\x00", 5));
}

// The conventions scripts and people expect.
TEST_F(CliTrust, CommandLineConventions) {
  const struct {
    std::string args;
    int status;
    std::string err;
  } cases[] = {
      {"wirte prog.dat", 1, "quintava-cli: unknown command 'wirte'; did you mean 'write'?"},
      {"--bogus", 1, "quintava-cli: unknown option '--bogus'"},
      {"-V", 1, "quintava-cli: unknown option '-V'; did you mean '--version'?"},
      {"write --setings x prog.dat", 1, "quintava-cli: unknown option '--setings' for write; did you mean '--settings'?"},
      {"read out.dat --length 0x10", 1, "quintava-cli: --length takes a decimal number 1 to 50, not '0x10'"},
      {"", 1, "quintava-cli: a command is needed"},
      {"help wirte", 1, "quintava-cli: unknown command 'wirte'; did you mean 'write'?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const CliRun r = cli(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
  }
  const CliRun help = cli("--help");
  EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
  EXPECT_NE(help.out.find("Example:"), std::string::npos);
  EXPECT_EQ(cli("help write").out, cli("write --help").out);
  EXPECT_NE(cli("verify --help").out.find("the controller reports neither its length nor its settings"),
            std::string::npos);

  controller("c1");
  // "-" is standard input for PROGRAM and standard output for OUT; "--" ends the options.
  writeFile(dir / "five.dat", programFile(5));
  const CliRun piped = sh(std::string("'") + QUINTAVA_CLI_BINARY + "' write - " + port("c1") + " < five.dat");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_NE(piped.out.find("written and verified, 5 steps"), std::string::npos) << piped.out;
  const CliRun dashed = cli(port("c1").replace(0, 0, "write ") + " -- prog.dat");
  EXPECT_EQ(dashed.status, 0) << dashed.err;
  const CliRun toStdout = cli("read - --length 12 " + port("c1"));
  EXPECT_EQ(toStdout.status, 0) << toStdout.err;
  EXPECT_EQ(toStdout.out.substr(0, kProgramHeader.size()), kProgramHeader);
  EXPECT_EQ(toStdout.out.substr(toStdout.out.size() - 2), "12");
  EXPECT_NE(toStdout.err.find("read 12 steps to standard output"), std::string::npos) << toStdout.err;
  const CliRun quiet = cli("write prog.dat --quiet " + port("c1"));
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out + quiet.err, "");
  const CliRun verify = cli("verify prog.dat " + port("c1"));
  EXPECT_NE(verify.out.find("the controller reports neither its length nor its settings"), std::string::npos);

  // What stdout does not take is a failure, whatever printed it, and nothing is claimed before it.
  const std::vector<std::string> printing = {"show prog.dat", "--help",       "--version",
                                             "help write",    "import --help", "read - --length 12 " + port("c1")};
  for (const std::string& args : printing) {
    SCOPED_TRACE(args);
    const CliRun full = sh(std::string("'") + QUINTAVA_CLI_BINARY + "' " + args + " >/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "quintava-cli: write error: No space left on device\n");
  }
}

// A name is bytes: not UTF-8 in JSON, control characters on a terminal, both shown as \xNN.
TEST_F(CliTrust, OddNamesAreEscapedInJsonAndOnTheTerminal) {
  controller("c1");
  const std::string odd = "x\xFF\x1B[31m.dat";
  const CliRun readOdd = cli("read '" + odd + "' " + port("c1") + " --json");
  EXPECT_EQ(readOdd.status, 0) << readOdd.err;
  ASSERT_EQ(jsonLines(readOdd.out).size(), 1u) << readOdd.out;
  EXPECT_NE(jsonLines(readOdd.out)[0]["message"].get<std::string>().find("x\\xFF"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / odd));
  const CliRun missing = cli("show 'y\x1B[2J.dat'");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err.find('\x1B'), std::string::npos) << "a raw ESC reached the terminal";
  EXPECT_NE(missing.err.find("y\\x1B[2J.dat"), std::string::npos) << missing.err;
  // Out-of-range values are marked where show prints them.
  writeFile(dir / "mask.dat", programFile(9, 999));
  EXPECT_NE(cli("show mask.dat").out.find("! mask 999 is not 0-255"), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(cli("show mask.dat --json").out)["problems"][0], "step 3: mask 999 is not 0-255");
}

// The kernel's console named on the kernel command line is never COM1 by default; `ports` says so.
TEST_F(CliTrust, TheKernelsConsoleIsNeverADefaultPort) {
  const CliRun ports = cli("ports", "QUINTAVA_KERNEL_CMDLINE='console=ttyS0,115200' QUINTAVA_COM1=");
  EXPECT_EQ(ports.status, 0);
  EXPECT_NE(ports.out.find("/dev/ttyS0               missing (kernel console, not used)\n"), std::string::npos)
      << ports.out;
  const CliRun settings = cli("settings", "QUINTAVA_KERNEL_CMDLINE='console=ttyS0' QUINTAVA_COM1= QUINTAVA_TRACE='" +
                                           path("trace") + "'");
  EXPECT_EQ(settings.status, 3) << settings.err;
  EXPECT_NE(settings.err.find("It is the kernel's console"), std::string::npos) << settings.err;
  EXPECT_EQ(readFile(dir / "trace").find("open /dev/ttyS0"), std::string::npos);
}

// A console named with -p is refused, saying why, unless --console says it is meant; QUINTAVA_COMn
// may still name it. The console here is a simulated controller's terminal, named so on the kernel
// command line: no real console is ever near.
TEST_F(CliTrust, AConsoleNamedWithPIsUsedOnlyWithConsole) {
  controller("c1");
  const std::string device = fs::read_symlink(dir / "c1").string();
  ASSERT_EQ(device.rfind("/dev/", 0), 0u) << device;
  const std::string env = "QUINTAVA_KERNEL_CMDLINE='console=" + device.substr(5) + ",115200' QUINTAVA_TRACE='" +
                          path("trace") + "' QUINTAVA_COM1='" + path("c1") + "'";
  const struct {
    std::string args;
    int status;
    const char* says;
  } cases[] = {
      {"read - " + port("c1"), 3, "It is the kernel's console"},
      {"settings -p '" + device + "'", 3, "Give --console as well"},
      {"read - --console " + port("c1"), 0, "read 50 steps to standard output"},
      {"read - -p COM1", 0, "read 50 steps to standard output"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    fs::remove(dir / "trace");
    const CliRun r = cli(c.args, env);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    const bool opened = readFile(dir / "trace").find(" open ") != std::string::npos;
    EXPECT_EQ(opened, c.status == 0) << readFile(dir / "trace");
  }
}

}  // namespace
}  // namespace quintava::e2e

namespace quintava::e2e {
namespace {

// show --json, edited by any JSON tool, and back: a valid program round-trips byte for byte, and a
// JSON that is no program is refused with the step and the field.
TEST_F(CliTrust, ImportMakesAProgramFileFromShowsJson) {
  writeFile(dir / "prog.dat", programFile(9, 7));
  const CliRun roundTrip = sh(std::string("'") + QUINTAVA_CLI_BINARY + "' show prog.dat --json | '" + QUINTAVA_CLI_BINARY +
                              "' import - -o again.dat");
  EXPECT_EQ(roundTrip.status, 0) << roundTrip.err;
  EXPECT_EQ(readFile(dir / "again.dat"), readFile(dir / "prog.dat"));
  EXPECT_EQ(cli("import prog.json", "").status, 2) << "a missing file";
  const struct {
    const char* json;
    const char* message;
  } refusals[] = {
      {"not json", "not JSON"},
      {R"({"steps": []})", "length: missing"},
      {R"({"length": 51, "steps": []})", "length 51 is not 1-50"},
      {R"({"length": 2, "steps": [{"outputs": 1, "delay": 5}]})", "steps has 1 entry, length is 2"},
      {R"({"length": 1, "steps": [{"outputs": 300, "delay": 5}]})", "step 1: mask 300 is not 0-255"},
      {R"({"length": 2, "steps": [{"outputs": 1, "delay": 5}, {"outputs": 1, "delay": 0}]})", "step 2: delay 0 is not 1-99"},
      {R"({"length": 1, "steps": [{"delay": 5}]})", "step 1: outputs missing"},
  };
  // More than any program's JSON: refused in a line, never cut to fit and then echoed.
  const std::string big = R"({"length": 1, "steps": [{"outputs": 1, "delay": 5}], "x": ")" + std::string(1 << 20, 'x') + "\"}";
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.json);
    writeFile(dir / "edit.json", r.json);
    const CliRun refused = cli("import edit.json -o out.dat");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find(r.message), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.dat"));
  }
  writeFile(dir / "big.json", big);
  const CliRun tooBig = sh(std::string("'") + QUINTAVA_CLI_BINARY + "' import - -o out.dat < big.json");
  EXPECT_EQ(tooBig.status, 2);
  EXPECT_EQ(tooBig.err, "quintava-cli: -: longer than 1 MiB, no program's JSON; nothing written\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "out.dat"));
}

// show --csv and import --csv give back the very program file, as quintava wrote it after an edit
// (" 5") or after a load (an earlier file's "5", "05"), with its slots after the end and its names;
// show --json carries the names too. A wrong cell is named by row and column, and nothing is written.
TEST_F(CliTrust, CsvBothWaysGivesBackTheSameFileAndItsNames) {
  const std::string cliBinary = std::string("'") + QUINTAVA_CLI_BINARY + "'";
  std::string loadedAndSaved = programFile(2, 7);  // length 2: step 3 (mask 7) after the end
  const auto replace = [&loadedAndSaved](const std::string& from, const std::string& to) {
    loadedAndSaved.replace(loadedAndSaved.find(from), from.size(), to);
  };
  replace("2  5\r\n", "2 5\r\n");
  replace("0  1\r\n0  1\r\n", "0 05\r\n0 1\r\n");
  for (const std::string& program : {programFile(9, 7), loadedAndSaved}) {
    writeFile(dir / "prog.dat", program);
    writeFile(dir / "prog.names", "1=pump\n3=valve, A\n");
    for (const char* way : {"show prog.dat --csv | %s import --csv - -o again.dat",
                            "show prog.dat --json | %s import - -o again.dat"}) {
      std::string line = cliBinary + " " + way;
      line.replace(line.find("%s"), 2, cliBinary);
      const CliRun r = sh(line);
      EXPECT_EQ(r.status, 0) << way << r.err;
      // JSON holds the delays as numbers: the very bytes of a file as quintava writes an edit.
      if (std::string(way).find("csv") != std::string::npos || program == programFile(9, 7)) {
        EXPECT_EQ(readFile(dir / "again.dat"), program) << way;
      }
      EXPECT_EQ(readFile(dir / "again.names"), "1=pump\n3=valve, A\n") << way;
    }
  }
  EXPECT_EQ(cli("show prog.dat --csv").out.rfind(
                "step,pump,out2,\"valve, A\",out4,out5,out6,out7,out8,delay,delay text\n1,1,0,1,0,0,0,0,0,42,\n", 0),
            0u);

  writeFile(dir / "bad.csv", "step,out1,out2,out3,out4,out5,out6,out7,out8,delay\n1,0,0,0,0,0,0,0,0,5\n2,0,0,0,2,0,0,0,0,5\n");
  const CliRun refused = cli("import --csv bad.csv -o out.dat");
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "quintava-cli: bad.csv: row 3, column 5 (out4): \"2\" is not 0 or 1; nothing written\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "out.dat"));

  // A names file that is wrong costs the names, not the program: shown, with status 2.
  writeFile(dir / "prog.names", "1=pump\n1=horn\n");
  const CliRun shown = cli("show prog.dat");
  EXPECT_EQ(shown.status, 2);
  EXPECT_EQ(shown.out.rfind("step  12345678  delay\n", 0), 0u) << shown.out;
  EXPECT_EQ(shown.err, "quintava-cli: prog.names: line 2: output 1 is named twice; names not loaded\n");
  const auto j = nlohmann::json::parse(cli("show prog.dat --json").out);
  EXPECT_EQ(j["names"], nlohmann::json::object());
  EXPECT_EQ(j["names_error"], "prog.names: line 2: output 1 is named twice; names not loaded");

  // What a CSV cannot hold is refused before anything is printed.
  writeFile(dir / "wide.dat", programFile(9, 300));
  const CliRun wide = cli("show wide.dat --csv");
  EXPECT_EQ(wide.status, 2);
  EXPECT_EQ(wide.out, "");
  EXPECT_EQ(wide.err, "quintava-cli: wide.dat: step 3: mask 300 is not 0-255, which a CSV cannot hold; no CSV printed\n");
}

}  // namespace
}  // namespace quintava::e2e
