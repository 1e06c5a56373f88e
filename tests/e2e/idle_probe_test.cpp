// The harness's word that the program has done all it will do for a key: only a program asleep in
// a long poll() (or a select() without a timeout, as a shell at its prompt) with every typed byte
// read is idle. Keys and settling trust it instead of a quiet
// time, so a wrong "idle" would let a test read a screen that is still to come.
#include <signal.h>
#include <sys/syscall.h>

#include "quintava_session.h"

namespace quintava::e2e {
namespace {

TEST(IdleProbe, OnlyAPollWithoutANearTimerIsALongSleep) {
  const std::string poll = std::to_string(SYS_poll) + " 0x7ffd81a3c560 0x2 ";
  const std::string ppoll = std::to_string(SYS_ppoll) + " 0x7ffd81a3c560 0x2 ";
  const struct {
    std::string line;
    bool idle;
  } cases[] = {
      {poll + "0x1388 0x0 0x0 0x0 0x7ffd81a3c558 0x7f3e93f1a230", true},   // 5 s: nothing due
      {poll + "0xffffffff 0x0 0x0 0x0 0x7ffd81a3c558 0x7f3e93f1a230", true},  // no timeout
      {poll + "0x19 0x0 0x0 0x0 0x7ffd81a3c558 0x7f3e93f1a230", false},   // a lone Esc's 25 ms
      {poll + "0x0 0x0 0x0 0x0 0x7ffd81a3c558 0x7f3e93f1a230", false},    // a look, no sleep
      {ppoll + "0x0 0x0 0x8 0x0 0x7ffd81a3c558 0x7f3e93f1a230", true},
      {ppoll + "0x7ffd81a3c5a0 0x0 0x8 0x0 0x7ffd81a3c558 0x7f3e93f1a230", false},
      {std::to_string(SYS_pselect6) + " 0x1 0x7ffe5adc4800 0x0 0x0 0x0 0x7ffe5adc4730 0x7ffe5adc46f0 0x7f12604b4aec", true},
      {std::to_string(SYS_pselect6) + " 0x1 0x7ffe5adc4800 0x0 0x0 0x7ffe5adc4700 0x7ffe5adc4730 0x7ffe5adc46f0 0x7f12604b4aec",
       false},
      {std::to_string(SYS_read) + " 0x0 0x7ffd81a3c560 0x1000 0x0 0x0 0x0 0x7ffd81a3c558 0x7f3e93f1a230", false},
      {"running", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(sleepsInLongPoll(c.line.c_str()), c.idle) << c.line;
}

class IdleProbeLive : public ::testing::Test {
 protected:
  void SetUp() override {
    if (readFile("/proc/self/syscall").empty()) GTEST_SKIP() << "no /proc/PID/syscall here: keys wait out a quiet time";
  }
  TempDir dir;
};

TEST_F(IdleProbeLive, QuintavaAtRestIsIdleAndNotWhileAKeyIsUnread) {
  writeFile(dir / "quintava.cfg", "Serialport: COM1");
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  EXPECT_TRUE(q->waitFor([&] { return q->idle(); }, 2s)) << "the probe never says idle: every key waits 60 ms";
  // Stopped in its idle wait, the program has not read F4: not idle, however long it stays so.
  ASSERT_EQ(::kill(q->pid(), SIGSTOP), 0);
  q->pressF(4);
  EXPECT_FALSE(q->waitFor([&] { return q->idle(); }, 300ms));
  ASSERT_EQ(::kill(q->pid(), SIGCONT), 0);
  ASSERT_TRUE(q->waitFor([&] { return q->idle(); }, 2s));
  EXPECT_TRUE(q->contains("Step 1")) << "idle before the key's screen came\n" << q->screen();
}

TEST_F(IdleProbeLive, AProgramAsleepElsewhereIsNeverIdle) {
  const std::vector<std::string> programs[] = {{"/bin/sleep", "5"}, {"/bin/cat"}};  // in a timed sleep, in read()
  for (const auto& command : programs) {
    Launch l;
    l.program = command[0];
    l.args.assign(command.begin() + 1, command.end());
    l.workDir = dir.path();
    Terminal t(l);
    EXPECT_FALSE(t.waitFor([&] { return t.idle(); }, 300ms)) << command[0];
  }
}

}  // namespace
}  // namespace quintava::e2e
