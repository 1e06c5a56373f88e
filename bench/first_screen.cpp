// Runs a program in the terminal it is started from, as `script` does, and measures its start-up:
// launch to the last byte of its first screen, the moment after which it writes nothing for
// --quiet-ms (longer than any wait for an unanswered query). The terminal's answers pass through to
// the program, so what the figure includes is what a user of that terminal waits for.
// Usage: bench_first_screen --out FILE [--quiet-ms N] [--spare-line] [--record FILE] -- PROGRAM [ARGS...]
// Appends the milliseconds to FILE (-1 when the program wrote nothing), ends the program and puts
// the terminal back. --record keeps the program's first screen output (what it made of the
// terminal: the same bytes mean the terminal was recognised the same).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

void copyAll(int from, int to, std::string* kept = nullptr) {
  char buf[8192];
  const ssize_t n = ::read(from, buf, sizeof buf);
  if (kept && n > 0) kept->append(buf, static_cast<std::size_t>(n));
  for (ssize_t done = 0; n > 0 && done < n;) {
    const ssize_t w = ::write(to, buf + done, static_cast<std::size_t>(n - done));
    if (w <= 0) break;
    done += w;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, record;
  int quietMs = 800;
  bool spareLine = false;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
    else if (!std::strcmp(argv[i], "--quiet-ms") && i + 1 < argc) quietMs = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--spare-line")) spareLine = true;
    else if (!std::strcmp(argv[i], "--record") && i + 1 < argc) record = argv[++i];
  }
  if (out.empty() || i + 1 >= argc) {
    std::fprintf(stderr, "usage: bench_first_screen --out FILE [--quiet-ms N] [--spare-line] [--record FILE] -- PROGRAM [ARGS...]\n");
    return 2;
  }
  char** program = argv + i + 1;

  // A silent pseudo-terminal as COM1, so that quintava starts on its main screen.
  int spare = -1;
  if (spareLine) {
    spare = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (spare < 0 || ::grantpt(spare) || ::unlockpt(spare)) return 2;
    ::setenv("QUINTAVA_COM1", ::ptsname(spare), 1);
  }

  termios saved{};
  const bool tty = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  winsize size{};
  if (::ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) size = {25, 80, 0, 0};
  if (tty) {
    termios raw = saved;
    ::cfmakeraw(&raw);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }

  int master = -1;
  const auto launched = Clock::now();
  const pid_t pid = ::forkpty(&master, nullptr, tty ? &saved : nullptr, &size);
  if (pid == 0) {
    ::execvp(program[0], program);
    _exit(127);
  }
  Clock::time_point last{};
  std::string firstScreen;
  bool any = false;
  for (;;) {
    const int wait = any ? quietMs - static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          Clock::now() - last).count())
                         : 10'000;
    if (wait <= 0) break;
    pollfd p[2] = {{master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (::poll(p, 2, wait) <= 0) break;
    if (p[0].revents & POLLIN) {
      copyAll(master, STDOUT_FILENO, &firstScreen);
      last = Clock::now();
      any = true;
    } else if (p[0].revents & (POLLHUP | POLLERR)) {
      break;
    }
    if (p[1].revents & POLLIN) copyAll(STDIN_FILENO, master);
  }
  const double ms = any ? std::chrono::duration<double, std::milli>(last - launched).count() : -1;

  // The program ends as it would on the user's request; its last output goes to the terminal.
  ::kill(pid, SIGTERM);
  const auto end = Clock::now() + std::chrono::seconds(2);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 20) > 0) copyAll(master, STDOUT_FILENO);
  }
  if (tty) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  std::ofstream(out, std::ios::app) << ms << "\n";
  if (!record.empty()) std::ofstream(record, std::ios::binary) << firstScreen;
  if (spare >= 0) ::close(spare);
  return ms < 0 ? 1 : 0;
}
