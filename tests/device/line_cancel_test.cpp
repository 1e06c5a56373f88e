// A cancel wakes every wait on it at once; without its pipe it still stops them, only later.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include "device/line_cancel.h"

namespace quintava {
namespace {

bool readableNow(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

TEST(LineCancel, WakesAWaitAtOnceAndWithoutItsPipeStillCounts) {
  {
    LineCancel cancel;
    ASSERT_TRUE(cancel.wakes());
    EXPECT_FALSE(readableNow(cancel.fd()));
    cancel.cancel();
    EXPECT_TRUE(cancel.cancelled());
    EXPECT_TRUE(readableNow(cancel.fd()));
  }
  // No descriptor left for the pipe: the cancel says so and why, and is still seen by cancelled().
  const int lowest = ::dup(0);
  ASSERT_GE(lowest, 0);
  ::close(lowest);
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit tight = before;
  tight.rlim_cur = static_cast<rlim_t>(lowest);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  LineCancel starved;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
  EXPECT_FALSE(starved.wakes());
  EXPECT_EQ(starved.openError(), EMFILE);
  starved.cancel();
  EXPECT_TRUE(starved.cancelled());
}

}  // namespace
}  // namespace quintava
