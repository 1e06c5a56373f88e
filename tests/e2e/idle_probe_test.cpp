// The harness's word that the program has done all it will do for a key: only a program asleep in
// a long wait for its standard input (poll(), or select() as a shell at its prompt) with every typed
// byte read is idle. Keys and settling trust it instead of a quiet
// time, so a wrong "idle" would let a test read a screen that is still to come.
#include <signal.h>
#include <sys/syscall.h>

#include "quintava_session.h"

namespace quintava::e2e {
namespace {

TEST(IdleProbe, OnlyAWaitForInputWithoutANearTimerIsALongOne) {
  const std::string poll = std::to_string(SYS_poll) + " 0x7ffd81a3c560 0x2 ";
  const std::string ppoll = std::to_string(SYS_ppoll) + " 0x7ffd81a3c560 0x2 ";
  const std::string pselect = std::to_string(SYS_pselect6) + " 0x1 0x7ffe5adc4800 0x0 0x0 ";
  const std::string rest = " 0x0 0x0 0x0 0x7ffd81a3c558 0x7f3e93f1a230";
  const struct {
    std::string line;
    bool wait;
    bool select;
  } cases[] = {
      {poll + "0x1388" + rest, true, false},        // 5 s: nothing due
      {poll + "0xffffffff" + rest, true, false},    // no timeout
      {poll + "0x19" + rest, false, false},         // a lone Esc's 25 ms
      {poll + "0x0" + rest, false, false},          // a look, no sleep
      {ppoll + "0x0" + rest, true, false},
      {ppoll + "0x7ffd81a3c5a0" + rest, false, false},
      {pselect + "0x0 0x7ffe5adc4730 0x7ffe5adc46f0 0x7f12604b4aec", true, true},  // a shell's prompt
      {pselect + "0x7ffe5adc4700 0x7ffe5adc4730 0x7ffe5adc46f0 0x7f12604b4aec", false, true},
      {std::to_string(SYS_read) + " 0x0 0x7ffd81a3c560 0x1000" + rest, false, false},
      {"running", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    const auto wait = longInputWait(c.line.c_str());
    ASSERT_EQ(wait.has_value(), c.wait) << c.line;
    if (!wait) continue;
    EXPECT_EQ(wait->select, c.select) << c.line;
    EXPECT_EQ(wait->fds, c.select ? 0x7ffe5adc4800u : 0x7ffd81a3c560u) << c.line;
    EXPECT_EQ(wait->count, c.select ? 1u : 2u) << c.line;
  }
}

class IdleProbeLive : public ::testing::Test {
 protected:
  void SetUp() override {
    if (readFile("/proc/self/syscall").empty()) GTEST_SKIP() << "no /proc/PID/syscall here: keys wait out a quiet time";
  }
  TempDir dir;
};

TEST_F(IdleProbeLive, QuintavaAtRestIsIdleAndNotWhileAKeyIsUnreadOrAReplyAwaited) {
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
  // Waiting for a reply from COM1, where nobody answers, is no idle wait: the command's answer for
  // 250 ms, then the rest of the 2 s budget in one poll() of well over a second.
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForNoText("Step 1"));
  q->pressAlt('c');
  ASSERT_TRUE(q->waitForText("Write data to device"));
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText("Download data to device")) << q->screen();
  q->press(Key::Enter);
  EXPECT_FALSE(q->waitFor([&] { return q->idle(); }, 1400ms)) << q->screen();
  EXPECT_TRUE(q->waitForText("Communication error !", 6s)) << q->screen();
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
