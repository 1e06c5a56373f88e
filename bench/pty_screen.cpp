#include "pty_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <stdexcept>

namespace quintava::bench {

using Clock = std::chrono::steady_clock;
constexpr int kColumns = 80, kRows = 25;

PtyScreen::PtyScreen(const std::string& program, const std::string& workDir,
                     const std::vector<std::string>& env) {
  vt_ = vterm_new(kRows, kColumns);
  vterm_set_utf8(vt_, 1);
  vs_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(vs_, 1);
  vterm_screen_reset(vs_, 1);

  std::vector<std::string> envStrings = {"PATH=/usr/local/bin:/usr/bin:/bin", "LANG=C.UTF-8",
                                         "TERM=xterm-256color", "HOME=" + workDir, "COLUMNS=80", "LINES=25"};
  envStrings.insert(envStrings.end(), env.begin(), env.end());
  std::string programCopy = program;
  winsize ws{};
  ws.ws_row = kRows;
  ws.ws_col = kColumns;
  started_ = Clock::now();
  pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) throw std::runtime_error("forkpty");
  if (pid_ == 0) {
    if (::chdir(workDir.c_str()) != 0) ::_exit(126);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {programCopy.data(), nullptr};
    ::execve(argv[0], argv, envp.data());
    ::_exit(127);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyScreen::~PtyScreen() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (vt_) vterm_free(vt_);
}

bool PtyScreen::pump(int timeoutMs) {
  pollfd p{master_, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return false;
  char buf[16384];
  bool any = false;
  for (;;) {
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) break;
    vterm_input_write(vt_, buf, static_cast<std::size_t>(n));
    any = true;
  }
  // Answers to the program's terminal queries go back, as a terminal's would.
  char out[1024];
  while (std::size_t n = vterm_output_read(vt_, out, sizeof out)) (void)!::write(master_, out, n);
  return any;
}

bool PtyScreen::contains(const std::string& text) const {
  for (int y = 0; y < kRows; ++y) {
    std::string row;
    for (int x = 0; x < kColumns; ++x) {
      VTermScreenCell c{};
      vterm_screen_get_cell(vs_, VTermPos{y, x}, &c);
      const uint32_t ch = c.chars[0];
      row += ch == 0 ? ' ' : ch < 0x80 ? static_cast<char>(ch) : '?';
    }
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

bool PtyScreen::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    pump(5);
  }
}

void PtyScreen::settle(std::chrono::milliseconds quiet) {
  while (pump(static_cast<int>(quiet.count()))) {
  }
}

void PtyScreen::drainFor(std::chrono::milliseconds d) {
  const auto deadline = Clock::now() + d;
  while (Clock::now() < deadline) pump(100);
}

void PtyScreen::send(const std::string& bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }

}  // namespace quintava::bench
