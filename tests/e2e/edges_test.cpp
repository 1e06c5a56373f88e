// Nothing goes where it must not: FIFOs under the program's file names, a terminal that goes away
// without a SIGHUP, every signal that ends the program, ports that are no serial port or are the
// kernel's console.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "editor_screen.h"
#include "quintava_session.h"
#include "spare_pty.h"

namespace quintava::e2e {
namespace {

namespace fs = std::filesystem;

// A FIFO named quintava.cfg or quintava.stp would block a plain open for ever; the program reaches
// its screen, names the port file it cannot read, and a signal still ends it.
TEST(Edges, FifosUnderThePortAndSettingsNamesNeverHangTheStart) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "quintava.cfg").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((dir / "quintava.stp").c_str(), 0644), 0);
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q->waitForText("QUINTAVA.CFG not found !", 10s)) << q->screen();
  EXPECT_TRUE(q->contains("quintava.cfg: Not a regular file")) << q->screen();
  q->press(Key::Enter);
  ASSERT_TRUE(q.ready()) << q->screen();
  ::kill(q->pid(), SIGTERM);
  EXPECT_EQ(q->waitForExit(3s), 143);
  EXPECT_TRUE(fs::is_fifo(dir / "quintava.cfg")) << "the FIFO was replaced";
}

// The session leader keeps the hang-up to itself (no SIGHUP reaches the program): input at its end
// and failing output end the program as SIGHUP would, within a second, instead of a loop that spins.
TEST(Edges, ATerminalThatGoesAwayWithoutASighupEndsTheProgramWithItsEditsKept) {
  TempDir dir;
  preparePort(dir.path());
  SparePty spare;
  ASSERT_TRUE(spare.ok());
  Launch l;
  l.program = quintavaBinary();
  l.workDir = dir.path();
  l.env = {{"QUINTAVA_COM1", spare.path()}};
  l.leaderKeepsHangUp = true;
  Terminal t(l);
  ASSERT_TRUE(t.waitFor([&] { return t.contains("F10-Quit") && t.contains("Settings"); }, 10s)) << t.screen();
  editStepOne(t);
  t.hangUp();
  EXPECT_EQ(t.waitForExit(2s), 129) << "still running (or spinning) after its terminal went away";
  EXPECT_TRUE(fs::exists(dir / "quintava-unsaved.dat"));
}

// Every signal whose default action ends the process, sent on the main screen with unsaved edits
// and with a dialog open: the edits are written to the rescue file (not for SIGINT: the user chose
// to interrupt), the terminal is given back as the shell had it, and the program ends itself with
// 128 + the signal's number instead of being killed by it.
class EndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, WritesTheRescueFileRestoresTheTerminalAndExitsWith128PlusN) {
  const int signo = GetParam();
  for (const bool inDialog : {false, true}) {
    SCOPED_TRACE(inDialog ? "a dialog open" : "the main screen");
    TempDir dir;
    preparePort(dir.path());
    QuintavaSession q(dir.path());
    ASSERT_TRUE(q.ready());
    editStepOne(*q);
    if (inDialog) {
      q->pressF(4);
      ASSERT_TRUE(q->waitForText("Step 2")) << q->screen();
    }
    ::kill(q->pid(), signo);
    EXPECT_EQ(q->waitForExit(3s), 128 + signo) << q->screen();
    EXPECT_EQ(q->endSignal(), 0) << "killed by the signal";
    EXPECT_FALSE(q->altScreen());
    EXPECT_TRUE(q->cursorVisible());
    EXPECT_TRUE(q->cookedWithEcho()) << "the terminal was left raw";
    if (signo == SIGINT)
      EXPECT_FALSE(fs::exists(dir / "quintava-unsaved.dat"));
    else
      EXPECT_EQ(readFile(dir / "quintava-unsaved.dat").substr(0, 25), "TarvolindQuintava\r\n1  1\r\n");
  }
}

std::vector<int> everyEndingSignal() {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS, SIGFPE,
                              SIGUSR1, SIGSEGV, SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT,
                              SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
  for (int rt : {SIGRTMIN, SIGRTMIN + 1, SIGRTMAX}) signals.push_back(rt);
  return signals;
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::ValuesIn(everyEndingSignal()), [](const auto& row_info) {
  return row_info.param >= SIGRTMIN ? "RT" + std::to_string(row_info.param - SIGRTMIN) : std::string(sigabbrev_np(row_info.param));
});

// A real crash, raised by the kernel (or an abort of the program's own) with unsaved edits: the
// edits are written to the rescue file and the terminal given back from the signal handler itself,
// and the process then ends by the same signal, as a crash must. Run on quintava's own main and
// layers with a thread that crashes when asked.
TEST(Edges, ACrashKeepsTheEditsGivesTheTerminalBackAndEndsByTheSameSignal) {
  const std::pair<const char*, int> faults[] = {{"segv", SIGSEGV}, {"bus", SIGBUS}, {"fpe", SIGFPE}, {"abort", SIGABRT}};
  for (const auto& [fault, signo] : faults) {
    SCOPED_TRACE(fault);
    TempDir dir;
    preparePort(dir.path());
    SparePty spare;
    ASSERT_TRUE(spare.ok());
    Launch l;
    l.program = QUINTAVA_CRASH_PROBE_BINARY;
    l.workDir = dir.path();
    l.env = {{"QUINTAVA_COM1", spare.path()}};
    Terminal t(l);
    ASSERT_TRUE(t.waitFor([&] { return t.contains("F10-Quit") && t.contains("Settings"); }, 10s)) << t.screen();
    editStepOne(t);
    t.settle();
    writeFile(dir / "crash-now", fault);
    ASSERT_TRUE(t.waitForExit(5s)) << t.screen();
    EXPECT_EQ(t.endSignal(), signo) << "not ended by the signal of the crash";
    EXPECT_FALSE(t.altScreen());
    EXPECT_TRUE(t.cursorVisible());
    EXPECT_TRUE(t.cookedWithEcho()) << "the terminal was left raw";
    EXPECT_EQ(readFile(dir / "quintava-unsaved.dat").substr(0, 25), "TarvolindQuintava\r\n1  1\r\n");
    EXPECT_TRUE(t.contains("quintava: unsaved edits written to quintava-unsaved.dat")) << t.screen();
  }
}

// The outputs' names go with the rescued edits, beside them, whether the program is told to end or
// crashes: the rescued program loaded and saved over the one it came from keeps its names.
TEST(Edges, TheRescuedEditsKeepTheOutputsNames) {
  std::string program = "TarvolindQuintava\r\n";
  for (int i = 0; i < 50; ++i) program += "0 1\r\n";
  program += "4";
  for (const char* end : {"SIGTERM", "segv"}) {
    SCOPED_TRACE(end);
    TempDir dir;
    preparePort(dir.path());
    writeFile(dir / "prog.dat", program);
    writeFile(dir / "prog.names", "1=pump\n4=valve A\n");
    SparePty spare;
    ASSERT_TRUE(spare.ok());
    Launch l;
    const bool crash = std::string(end) != "SIGTERM";
    l.program = crash ? QUINTAVA_CRASH_PROBE_BINARY : quintavaBinary();
    l.args = {"prog.dat"};
    l.workDir = dir.path();
    l.env = {{"QUINTAVA_COM1", spare.path()}};
    Terminal t(l);
    ASSERT_TRUE(t.waitFor([&] { return t.contains("F10-Quit") && t.contains("Settings"); }, 10s)) << t.screen();
    // Output 1 of step 1 switched on in the overview, which shows the names.
    t.pressF(5);
    ASSERT_TRUE(t.waitForText("Program overview")) << t.screen();
    ASSERT_TRUE(t.contains("pump")) << t.screen();
    t.press(Key::Space);
    t.settle();
    if (crash)
      writeFile(dir / "crash-now", end);
    else
      ::kill(t.pid(), SIGTERM);
    ASSERT_TRUE(t.waitForExit(5s)) << t.screen();
    EXPECT_EQ(readFile(dir / "quintava-unsaved.dat").substr(0, 24), "TarvolindQuintava\r\n1 1\r\n");
    EXPECT_EQ(readFile(dir / "quintava-unsaved.names"), "1=pump\n4=valve A\n");
  }
}

// A device that exists but is no serial port is not called missing; the console, where
// QUINTAVA_COMn names it, is used and said to be the console.
TEST(Edges, TheStartUpTellsTheTruthAboutTheMappedPort) {
  {
    TempDir dir;
    preparePort(dir.path());
    QuintavaSession q(dir.path(), {{"QUINTAVA_COM1", "/dev/null"}});
    ASSERT_TRUE(q->waitForText("COM1: /dev/null is not a serial port.", 10s)) << q->screen();
    EXPECT_FALSE(q->contains("missing"));
  }
  TempDir dir;
  preparePort(dir.path());
  SparePty console;
  ASSERT_TRUE(console.ok());
  const std::string device = console.path();
  QuintavaSession q(dir.path(), {{"QUINTAVA_COM1", device}, {"QUINTAVA_KERNEL_CMDLINE", "console=" + device.substr(5)}});
  ASSERT_TRUE(q->waitForText("COM1: " + device + " is the kernel's console.", 10s)) << q->screen();
  EXPECT_TRUE(q->contains("It is used because QUINTAVA_COM1 names it."));
}

}  // namespace
}  // namespace quintava::e2e
