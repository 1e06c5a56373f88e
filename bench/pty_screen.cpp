/*
 * Runs a program on a pseudo-terminal and keeps a libvterm picture of what it drew, so a benchmark
 * can send keys and ask what the screen shows. The picture moves on only while pump() runs, and
 * waitFor(), settle() and drainFor() are loops round it with different ends. contains() reads the
 * picture as the last pump() left it.
 */
#include "pty_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace quintava::bench {

using Clock = std::chrono::steady_clock;
PtyScreen::PtyScreen(const std::string& program, const std::string& workDir,
                     const std::vector<std::string>& env, const std::vector<std::string>& args, Size size)
    : size_(size) {
  vt_ = vterm_new(size.rows, size.columns);
  vterm_set_utf8(vt_, 1);
  vs_ = vterm_obtain_screen(vt_);
  // Full-screen programs draw on the alternate screen, and the emulator keeps one only when told
  // to.
  vterm_screen_enable_altscreen(vs_, 1);
  vterm_screen_reset(vs_, 1);

  // The program gets this list and env, nothing of the benchmark's own environment.
  std::vector<std::string> envStrings = {"PATH=/usr/local/bin:/usr/bin:/bin", "LANG=C.UTF-8",
                                         "TERM=xterm-256color", "HOME=" + workDir};
  envStrings.insert(envStrings.end(), env.begin(), env.end());
  std::vector<std::string> argStrings = {program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(size.rows);
  ws.ws_col = static_cast<unsigned short>(size.columns);
  // Taken before the fork, so start-up times include process creation and exec.
  started_ = Clock::now();
  pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) throw std::runtime_error("forkpty");
  if (pid_ == 0) {
    if (::chdir(workDir.c_str()) != 0) ::_exit(126);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

// SIGKILL cannot be caught, so the wait that reaps the child does not depend on its cooperation.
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
  // On a paced line a read takes what the line carries in 10 ms and waits for the line to carry it.
  const std::size_t chunk = baud_ > 0 ? std::max<std::size_t>(1, static_cast<std::size_t>(baud_) / 1000) : sizeof buf;
  // The descriptor is non-blocking, so the loop ends when nothing is left to read. timeoutMs
  // bounds only the wait for the first byte.
  for (;;) {
    const ssize_t n = ::read(master_, buf, chunk);
    if (n <= 0) break;
    // Ten bit times a byte: at 9600 baud a chunk is 9 bytes and sleeps 9375 us. Sleeping first
    // keeps the bytes off the screen until the line would have delivered them.
    if (baud_ > 0)
      std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(n) * 10'000'000LL / baud_));
    vterm_input_write(vt_, buf, static_cast<std::size_t>(n));
    bytes_ += static_cast<std::size_t>(n);
    lastByte_ = Clock::now();
    any = true;
  }
  // Answers to the program's terminal queries go back, as a terminal's would.
  char out[1024];
  while (std::size_t n = vterm_output_read(vt_, out, sizeof out)) (void)!::write(master_, out, n);
  return any;
}

// Each cell gives one character, an empty one a space and a non-ASCII one '?'. Text that runs over
// a row's end is not found.
bool PtyScreen::contains(const std::string& text) const {
  for (int y = 0; y < size_.rows; ++y) {
    std::string row;
    for (int x = 0; x < size_.columns; ++x) {
      VTermScreenCell c{};
      vterm_screen_get_cell(vs_, VTermPos{y, x}, &c);
      const uint32_t ch = c.chars[0];
      row += ch == 0 ? ' ' : ch < 0x80 ? static_cast<char>(ch) : '?';
    }
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

// The condition is tested before the deadline, so output from the last pump still counts.
bool PtyScreen::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    pump(5);
  }
}

// Each arrival starts the quiet period anew; there is no overall limit.
void PtyScreen::settle(std::chrono::milliseconds quiet) {
  while (pump(static_cast<int>(quiet.count()))) {
  }
}

// The output still reaches the emulator, so contains() stays right afterwards. A quiet program can
// stretch d by up to 100 ms.
void PtyScreen::drainFor(std::chrono::milliseconds d) {
  const auto deadline = Clock::now() + d;
  while (Clock::now() < deadline) pump(100);
}

void PtyScreen::send(const std::string& bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }

// The emulator changes first, so the redraw that SIGWINCH causes is read into a screen of the new
// size.
void PtyScreen::resize(Size size) {
  size_ = size;
  vterm_set_size(vt_, size.rows, size.columns);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(size.rows);
  ws.ws_col = static_cast<unsigned short>(size.columns);
  ::ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends the program SIGWINCH
}

}  // namespace quintava::bench
