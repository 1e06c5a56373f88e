// Lines appended to one file by several programs at once: each arrives whole, none mixed with another.
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <thread>

#include "files/locked_append.h"
#include "files/safe_open.h"
#include "support/scratch.h"

namespace quintava {
namespace {

class LockedAppend : public test::ScratchDir {};

constexpr int kLines = 3000;

// A line long enough that a mixed write would show inside it: the writer's letter all along.
std::string lineOf(char writer, int n) { return std::string(1, writer) + std::to_string(n) + std::string(700, writer); }

TEST_F(LockedAppend, ProcessesAppendingAtOnceNeverMixALine) {
  const std::string log = (dir_ / "run.log").string();
  std::vector<pid_t> children;
  for (const char writer : {'a', 'b', 'c'}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Each opens the file itself, as separate runs do.
      auto f = openRegularFileForAppending(log, 0644, Appended::Log);
      if (!f) ::_exit(2);
      for (int n = 0; n < kLines; ++n)
        if (!appendLocked(f->get(), lineOf(writer, n))) ::_exit(3);
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  std::istringstream in(test::readFile(log));
  std::map<char, int> next;
  std::string line;
  while (std::getline(in, line)) {
    ASSERT_FALSE(line.empty());
    const char writer = line[0];
    // Each writer's lines whole and in its own order.
    ASSERT_EQ(line, lineOf(writer, next[writer]));
    ++next[writer];
  }
  EXPECT_EQ(next, (std::map<char, int>{{'a', kLines}, {'b', kLines}, {'c', kLines}}));
}

TEST_F(LockedAppend, ALineGoesWholeAfterWhatIsThere) {
  const auto path = dir_ / "run.log";
  test::writeFile(path, "earlier\n");
  auto f = openRegularFileForAppending(path.string(), 0644, Appended::Log);
  ASSERT_TRUE(f);
  ASSERT_TRUE(appendLocked(f->get(), "{\"a\":1}"));
  EXPECT_EQ(test::readFile(path), "earlier\n{\"a\":1}\n");
  // A line cut short (a power cut mid-write) is ended before the next, which stays whole.
  test::writeFile(path, "earlier\n{\"cut");
  ASSERT_TRUE(appendLocked(f->get(), "{\"b\":2}"));
  EXPECT_EQ(test::readFile(path), "earlier\n{\"cut\n{\"b\":2}\n");
  // A descriptor that takes no writes gives its reason, not a lost line in silence.
  auto readOnly = openRegularFile(path.string());
  ASSERT_TRUE(readOnly);
  EXPECT_EQ(appendLocked(readOnly->get(), "x").error(), EBADF);
}

// Another program that holds the lock (a short append, or one hung with it): the line waits for a
// lock let go soon, and fails with its reason, not a hang, when it is held past the patience.
TEST_F(LockedAppend, ALockHeldElsewhereIsWaitedForAWhileThenTheLineFailsWithItsReason) {
  const auto path = dir_ / "run.log";
  auto f = openRegularFileForAppending(path.string(), 0644, Appended::Log);
  auto other = openRegularFileForAppending(path.string(), 0644, Appended::Log);
  ASSERT_TRUE(f && other);
  ASSERT_EQ(::flock(other->get(), LOCK_EX), 0);
  const auto refused = appendLocked(f->get(), "{\"a\":1}", std::chrono::milliseconds(100));
  EXPECT_EQ(refused.error(), kLockedTooLong);
  EXPECT_EQ(refused.errorText(), "Locked by another program for too long");
  EXPECT_EQ(test::readFile(path), "") << "a line written without the lock";

  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::flock(other->get(), LOCK_UN);
  });
  EXPECT_TRUE(appendLocked(f->get(), "{\"b\":2}", std::chrono::seconds(5))) << "a lock let go soon was not waited for";
  release.join();
  EXPECT_EQ(test::readFile(path), "{\"b\":2}\n");
}

}  // namespace
}  // namespace quintava
