// The stop rules of a tray: the first stop lets the exchanges finish, another interrupt or terminate
// stops them at once, and more hang-ups are the same hang-up.
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "device/line_cancel.h"
#include "jobs/stop_request.h"

namespace quintava::jobs {
namespace {

TEST(StopRequest, TheFirstLetsExchangesFinishAnotherThatIsNoHangUpStopsAtOnce) {
  const struct {
    std::vector<int> signals;
    bool immediate;
  } cases[] = {
      {{SIGINT}, false},
      {{SIGHUP, SIGHUP, SIGHUP}, false},
      {{SIGHUP, SIGTERM}, true},
      {{SIGTERM, SIGINT}, true},
      {{SIGINT, SIGHUP}, false},
  };
  for (const auto& c : cases) {
    LineCancel cancel;
    StopRequest stop;
    stop.cancel = &cancel;
    EXPECT_FALSE(stop.requested());
    for (std::size_t i = 0; i < c.signals.size(); ++i) EXPECT_EQ(stop.take(c.signals[i]), i == 0);
    EXPECT_EQ(stop.signal.load(), c.signals.front()) << "the first signal names the stop";
    EXPECT_TRUE(stop.requested());
    EXPECT_EQ(stop.immediate(), c.immediate) << c.signals.size() << " signals, the last " << c.signals.back();
  }
}

}  // namespace
}  // namespace quintava::jobs
