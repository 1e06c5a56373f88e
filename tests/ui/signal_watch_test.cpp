// Which signals end the program: one sent by another process does (the loop hears of it, and the
// ending hook runs at once inside the handler), while the SIGPIPE and SIGXFSZ the kernel raises for
// a write of the program's own only fail that write.
#include "ui/signal_watch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch.h"

namespace quintava {
namespace {

std::atomic<int> hookRuns{0};

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "failed: %s\n", what);
  std::_Exit(1);
}

// Each of `signals` sent by another process, as kill would.
void sendFromAnotherProcess(const std::vector<int>& signals) {
  const pid_t target = ::getpid();
  const pid_t sender = ::fork();
  if (sender == 0) {
    for (int signo : signals) ::kill(target, signo);
    std::_Exit(0);
  }
  ::waitpid(sender, nullptr, 0);
}

void watchAndCheck(const std::string& bigFile) {
  SignalHooks hooks;
  hooks.ending = [](void*) { hookRuns.fetch_add(1); };
  SignalWatch::instance().setHooks(&hooks);
  SignalWatch::instance().install();

  int ends[2];
  require(::pipe(ends) == 0, "pipe");
  ::close(ends[0]);
  require(::write(ends[1], "x", 1) < 0 && errno == EPIPE, "a write to a pipe whose reader has gone fails with EPIPE");
  const rlimit limit{4, 4};
  require(::setrlimit(RLIMIT_FSIZE, &limit) == 0, "setrlimit");
  std::FILE* file = std::fopen(bigFile.c_str(), "w");
  require(file != nullptr, "fopen");
  const int fd = ::fileno(file);
  require(::write(fd, "12345678", 8) == 4, "the write up to the limit");
  require(::write(fd, "5678", 4) < 0 && errno == EFBIG, "a write past the file-size limit fails with EFBIG");
  require(SignalWatch::instance().take().empty() && hookRuns.load() == 0, "a signal for an own write ended nothing");

  // In the order the kernel delivers pending signals: by number.
  const std::vector<int> sent = {SIGSEGV, SIGPIPE, SIGXFSZ, SIGRTMIN + 3};
  sendFromAnotherProcess(sent);
  std::vector<int> heard;
  for (int tries = 0; tries < 100 && heard.size() < sent.size(); ++tries) {
    for (int signo : SignalWatch::instance().take()) heard.push_back(signo);
    ::usleep(10'000);
  }
  std::sort(heard.begin(), heard.end());
  require(heard == sent, "each signal sent by another process reaches the loop");
  require(hookRuns.load() == static_cast<int>(sent.size()), "the ending hook ran for each");
  for (int signo : heard) require(endsProgram(signo), "each is an ending signal");
  std::_Exit(0);
}

TEST(SignalWatch, ASentSignalEndsButOneForAnOwnWriteOnlyFailsTheWrite) {
  test::TempDir dir;
  const std::string big = (dir.path() / "big").string();
  EXPECT_EXIT(watchAndCheck(big), ::testing::ExitedWithCode(0), "");
}

// Started with signals blocked (exec keeps the mask): those the program handles are let through, a
// resize reaches the loop, and a signal it leaves alone stays as it was.
void blockedAtStart() {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signo : {SIGWINCH, SIGTSTP, SIGTERM, SIGHUP, SIGRTMIN + 1, SIGURG}) sigaddset(&blocked, signo);
  require(::sigprocmask(SIG_BLOCK, &blocked, nullptr) == 0, "sigprocmask");
  SignalWatch::instance().install();
  sigset_t now;
  require(::sigprocmask(SIG_BLOCK, nullptr, &now) == 0, "sigprocmask");
  for (int signo : {SIGWINCH, SIGTSTP, SIGTERM, SIGHUP, SIGRTMIN + 1})
    require(sigismember(&now, signo) == 0, "a signal the program handles is unblocked");
  require(sigismember(&now, SIGURG) == 1, "a signal it leaves alone stays blocked");
  sendFromAnotherProcess({SIGWINCH});
  bool heard = false;
  for (int tries = 0; tries < 100 && !heard; ++tries) {
    for (int signo : SignalWatch::instance().take()) heard = heard || signo == SIGWINCH;
    ::usleep(10'000);
  }
  require(heard, "a resize reaches the loop");
  std::_Exit(0);
}

TEST(SignalWatch, SignalsBlockedAtStartThatTheProgramHandlesAreLetThrough) {
  EXPECT_EXIT(blockedAtStart(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quintava
