// Nothing goes where it must not: FIFOs under the program's file names, a terminal that goes away
// without a SIGHUP, every signal that ends the program, ports that are no serial port or are the
// kernel's console.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Every signal whose default action ends the process: the edits are written to the rescue file, the
// terminal is given back, and the status is 128 + the signal's number.
class EndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, WritesTheRescueFileRestoresTheTerminalAndExitsWith128PlusN) {
  TempDir dir;
  preparePort(dir.path());
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  editStepOne(*q);
  ::kill(q->pid(), GetParam());
  EXPECT_EQ(q->waitForExit(3s), 128 + GetParam()) << q->screen();
  EXPECT_FALSE(q->altScreen());
  EXPECT_TRUE(q->cursorVisible());
  EXPECT_EQ(readFile(dir / "quintava-unsaved.dat").substr(0, 25), "TarvolindQuintava\r\n1  1\r\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         ::testing::Values(SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
                                           SIGPWR, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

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
