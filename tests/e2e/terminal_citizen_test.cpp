// The program as a guest of the user's terminal and shell: job control, signals, resizing, and
// starting without a terminal.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "editor_screen.h"
#include "quintava_session.h"

namespace quintava::e2e {
namespace {

namespace fs = std::filesystem;

// The pid of the quintava started by `parent`, or -1.
pid_t childQuintava(pid_t parent) {
  DIR* proc = ::opendir("/proc");
  pid_t found = -1;
  while (dirent* e = proc ? ::readdir(proc) : nullptr) {
    const pid_t pid = std::atoi(e->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos || line.find("(quintava)") == std::string::npos) continue;
    int ppid = 0;
    char state = 0;
    std::istringstream(line.substr(close + 2)) >> state >> ppid;
    if (ppid == parent) found = pid;
  }
  if (proc) ::closedir(proc);
  return found;
}

// An interactive shell with job control in the pseudo-terminal, and quintava started from it.
class FromAShell : public ::testing::Test {
 protected:
  void SetUp() override {
    spare_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(spare_, 0);
    ASSERT_EQ(::grantpt(spare_), 0);
    ASSERT_EQ(::unlockpt(spare_), 0);
    preparePort(dir.path());
    Launch l;
    l.program = "/bin/bash";
    l.args = {"--norc", "--noprofile", "-i"};
    l.workDir = dir.path();
    l.env = {{"PS1", "$ "}, {"QUINTAVA_COM1", ::ptsname(spare_)}};
    shell_ = std::make_unique<Terminal>(l);
    ASSERT_TRUE(shell_->waitForText("$ ")) << shell_->screen();
    shell_->type(quintavaBinary());
    shell_->press(Key::Enter);
    ASSERT_TRUE(shell_->waitFor([&] { return shell_->contains("F10-Quit") && shell_->contains("Settings"); }, 10s))
        << shell_->screen();
    ASSERT_TRUE(shell_->waitFor([&] { return (program_ = childQuintava(shell_->pid())) > 0; }));
  }
  void TearDown() override {
    if (program_ > 0) ::kill(program_, SIGKILL);
    shell_.reset();
    if (spare_ >= 0) ::close(spare_);
  }
  // Runs a shell command and waits for its output line.
  bool shellSays(const std::string& command, const std::string& expected) {
    shell_->type(command);
    shell_->press(Key::Enter);
    return shell_->waitForText(expected, 3s);
  }
  // The terminal as the shell has it: cooked, with echo.
  void expectCookedWithEcho() {
    EXPECT_FALSE(shell_->altScreen());
    EXPECT_TRUE(shell_->cursorVisible());
    EXPECT_TRUE(shellSays("stty -a | tr ' ' '\\n' | grep -cxE 'icanon|echo|isig' | sed 's/^/modes=/'", "modes=3"))
        << shell_->screen();
  }
  void editStepOne() { e2e::editStepOne(*shell_); }

  TempDir dir;
  std::unique_ptr<Terminal> shell_;
  pid_t program_ = -1;
  int spare_ = -1;
};

TEST_F(FromAShell, CtrlZSuspendsAndFgResumesWithTheWholeScreen) {
  shell_->pressF(4);
  ASSERT_TRUE(shell_->waitForText("Step 1"));
  shell_->sendRaw("\x1a");  // Ctrl-Z
  ASSERT_TRUE(shell_->waitForText("Stopped")) << shell_->screen();
  expectCookedWithEcho();

  shell_->type("fg");
  shell_->press(Key::Enter);
  ASSERT_TRUE(shell_->waitFor([&] { return shell_->altScreen() && shell_->contains("Step 1"); })) << shell_->screen();
  EXPECT_TRUE(shell_->waitFor([&] { return shell_->row(1).find("▒▒▒▒▒▒▒▒▒▒") == 0; })) << "desktop not redrawn";
  EXPECT_TRUE(shell_->contains("F1-Help")) << "status line not redrawn";
  // Keys arrive as keys again, not as text.
  shell_->press(Key::Space);
  EXPECT_EQ(outputsShown(*shell_, "10000000"), "10000000") << shell_->screen();
  shell_->press(Key::Escape);
  ASSERT_TRUE(shell_->waitForNoText("Step 1"));
  shell_->pressF(4);
  EXPECT_TRUE(shell_->waitForText("Step 1")) << shell_->screen();

  // Quit after the resume: the shell goes on below what it wrote while the program was stopped,
  // not over it from where the program first started.
  shell_->press(Key::Escape);
  ASSERT_TRUE(shell_->waitForNoText("Step 1"));
  shell_->pressF(10);
  ASSERT_TRUE(shell_->waitFor([&] { return !shell_->altScreen(); })) << shell_->screen();
  program_ = -1;
  ASSERT_TRUE(shellSays("echo after=quit", "after=quit")) << shell_->screen();
  const auto stopped = shell_->find("Stopped"), after = shell_->find("after=quit");
  ASSERT_TRUE(stopped && after) << shell_->screen();
  EXPECT_GT(after->second, stopped->second) << shell_->screen();
  // libvterm keeps one saved cursor for both, tmux one for each: the cursor is saved at each taking
  // of the screen (start and resume) and restored at each giving back (Ctrl-Z and the end).
  const std::string& out = shell_->output();
  const auto count = [&out](const std::string& needle) {
    std::size_t n = 0;
    for (auto at = out.find(needle); at != std::string::npos; at = out.find(needle, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\0337\033[?1049h"), 2u);
  EXPECT_EQ(count("\0338"), 2u);
}

TEST_F(FromAShell, SigtermWritesUnsavedEditsRestoresTheTerminalAndExits143) {
  editStepOne();
  writeFile(dir / "quintava-unsaved.dat", "someone else's");  // never written over
  ::kill(program_, SIGTERM);
  ASSERT_TRUE(shell_->waitForText("quintava-unsaved-2.dat")) << shell_->screen();
  program_ = -1;
  EXPECT_TRUE(shellSays("echo status=$?", "status=143")) << shell_->screen();
  expectCookedWithEcho();
  EXPECT_EQ(readFile(dir / "quintava-unsaved.dat"), "someone else's");
  EXPECT_EQ(readFile(dir / "quintava-unsaved-2.dat").substr(0, 25), "TarvolindQuintava\r\n1  1\r\n");
}

TEST_F(FromAShell, SigintExits130AndSighupExits129) {
  editStepOne();
  ::kill(program_, SIGINT);
  ASSERT_TRUE(shell_->waitFor([&] { return !shell_->altScreen(); })) << shell_->screen();
  program_ = -1;
  EXPECT_TRUE(shellSays("echo status=$?", "status=130")) << shell_->screen();
  expectCookedWithEcho();
  EXPECT_FALSE(fs::exists(dir / "quintava-unsaved.dat")) << "an interrupt is no request to keep the edits";

  shell_->type(quintavaBinary());
  shell_->press(Key::Enter);
  ASSERT_TRUE(shell_->waitForText("F10-Quit", 10s));
  ASSERT_TRUE(shell_->waitFor([&] { return (program_ = childQuintava(shell_->pid())) > 0; }));
  editStepOne();
  ::kill(program_, SIGHUP);
  ASSERT_TRUE(shell_->waitFor([&] { return !shell_->altScreen(); })) << shell_->screen();
  program_ = -1;
  EXPECT_TRUE(shellSays("echo status=$?", "status=129")) << shell_->screen();
  EXPECT_TRUE(fs::exists(dir / "quintava-unsaved.dat"));
}

TEST(Terminal, AResizeRedrawsTheDesktopAndASmallTerminalIsNamed) {
  TempDir dir;
  preparePort(dir.path());
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  ASSERT_TRUE(q->waitForText("COM1")) << "the start-up is not done";
  EXPECT_FALSE(q->contains("Quintava needs 80x25"));
  q->resize(100, 30);
  // The pattern reaches the new right edge and the status line the new last row.
  EXPECT_TRUE(q->waitFor([&] { return q->cell(99, 1).text == "▒" && q->row(29).find("F10-Quit") != std::string::npos; }))
      << q->screen();
  q->pressF(4);
  ASSERT_TRUE(q->waitForText("Step 1"));
  q->resize(70, 20);
  EXPECT_TRUE(q->waitForText("Quintava needs 80x25")) << q->screen();
  EXPECT_TRUE(q->contains("Step 1")) << "the dialog stays open";
  q->resize(80, 25);
  EXPECT_TRUE(q->waitForNoText("Quintava needs 80x25")) << q->screen();
  q->press(Key::Space);  // still working
  EXPECT_EQ(outputsShown(*q, "10000000"), "10000000") << q->screen();
}

// On a small screen the title and port labels go behind a dialog that reaches their row; at 80x25
// they stand in front of every dialog.
TEST(Terminal, OnASmallScreenTheLabelsStayBehindDialogs) {
  TempDir dir;
  preparePort(dir.path());
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  ASSERT_TRUE(q->waitForText("COM1")) << "the start-up is not done";
  q->resize(60, 18);
  ASSERT_TRUE(q->waitForText("Quintava needs 80x25")) << q->screen();
  q->pressF(4);
  ASSERT_TRUE(q->waitForText("Step 1")) << q->screen();
  EXPECT_TRUE(q->waitForNoText(programTitle())) << "the title is drawn over the dialog\n" << q->screen();
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForNoText("Step 1"));
  q->resize(80, 25);
  ASSERT_TRUE(q->waitForNoText("Quintava needs 80x25")) << q->screen();
  q->pressF(4);
  ASSERT_TRUE(q->waitForText("Step 1")) << q->screen();
  EXPECT_TRUE(q->waitForText(programTitle())) << q->screen();
  // Made small while the dialog is open: the labels go behind it too.
  q->resize(60, 18);
  ASSERT_TRUE(q->waitForText("Quintava needs 80x25")) << q->screen();
  EXPECT_TRUE(q->waitForNoText(programTitle())) << "the title is drawn over the open dialog\n" << q->screen();
}

TEST(Terminal, KeysTypedDuringATransferAreDroppedSoItsOutcomeIsSeen) {
  TempDir dir;
  preparePort(dir.path());
  QuintavaSession q(dir.path());  // COM1 is a line where no controller answers
  ASSERT_TRUE(q.ready());
  q->pressAlt('c');
  ASSERT_TRUE(q->waitForText("Write data to device"));
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText("Download data to device", 3s)) << q->screen();
  q->press(Key::Enter);
  // During the 2 s wait for a reply: Enter, which would close the message before it is drawn.
  q->sendRaw("\r");
  q->sendRaw("\r");
  ASSERT_TRUE(q->waitForText("Communication error !", 6s)) << q->screen();
  q->settle(300ms);
  EXPECT_TRUE(q->contains("Communication error !")) << q->screen();
}

TEST(Terminal, WithoutATerminalItSaysSoExits1AndTouchesNoFile) {
  TempDir dir;
  TempDir out;
  const std::string command = "cd '" + dir.path().string() + "' && QUINTAVA_COM1=/dev/null '" + quintavaBinary() +
                              "' </dev/null >'" + (out / "stdout").string() + "' 2>'" + (out / "stderr").string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(readFile(out / "stderr").find("needs a terminal"), std::string::npos) << readFile(out / "stderr");
  EXPECT_EQ(readFile(out / "stdout"), "");
  EXPECT_TRUE(fs::is_empty(dir.path())) << "a file was written without a terminal";
}

}  // namespace
}  // namespace quintava::e2e
