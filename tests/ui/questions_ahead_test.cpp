// The start's questions asked ahead on a pseudo-terminal: sent at once with echo and line editing
// off, answered later, and the mode as found kept for the end.
#include "ui/questions_ahead.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <string>

namespace quintava {
namespace {

// Collects what arrives until the descriptor has been silent for 200 ms, or a read gives nothing
// or fails. An empty result therefore means that nothing came in that time, which the checks for
// no echo and no second question rely on.
std::string readAll(int fd) {
  std::string got;
  char buf[64];
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, 200) > 0) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

TEST(StartQuestion, HasTheMarginsAndSecondaryAttributesExceptOnTheLinuxConsoleAndCygwin) {
  const struct {
    bool linuxConsole, cygwin;
    // The byte 005 asks for the answerback, ?69$p whether the margin mode is known, and >c for the
    // secondary attributes. The console and Cygwin get the first alone.
    const char* question;
  } cases[] = {{false, false, "\005\033[?69$p\033[>c"}, {true, false, "\005"}, {false, true, "\005"}};
  for (const auto& c : cases)
    EXPECT_EQ(startQuestion(asksSecondaryWithAnswerback(c.linuxConsole, c.cygwin)), c.question)
        << c.linuxConsole << c.cygwin;
  // With the palette wanted too, colours 0 and 255 are asked for between the margins and the
  // secondary attributes.
  EXPECT_EQ(startQuestion(true, true), "\005\033[?69$p\033]4;0;?\a\033]4;255;?\a\033[>c");
}

// As the framework's detection decides to count the colours.
TEST(StartQuestion, HasThePaletteWhereNeitherTermNorTheEnvironmentPromises256Colours) {
  const struct {
    const char* term;
    bool promises256, palette;
  } cases[] = {
      {"xterm", false, true},           {"screen", false, true},          {"vt100", false, true},
      {"xterm", true, false},           {"xterm-256color", false, false}, {"screen.xterm-256color", false, false},
      {"linux", false, false},          {"cygwin", false, false},
  };
  // The flag is not the only thing that stops the question: a name with 256color in it does so
  // with the flag false, and so do linux and cygwin.
  for (const auto& c : cases) EXPECT_EQ(asksPaletteAtStart(c.term, c.promises256), c.palette) << c.term;
}

TEST(QuestionsAhead, GoOutAtOnceUnechoedAndTheAnswerIsTakenOnceWithTheKeysAfterItLeftUnread) {
  int terminal = -1, program = -1;
  ASSERT_EQ(::openpty(&terminal, &program, nullptr, nullptr, nullptr), 0);
  termios found{};
  ASSERT_EQ(::tcgetattr(program, &found), 0);
  // Without echo at the start, the later checks that it was turned off would pass whatever the
  // code did.
  ASSERT_TRUE(found.c_lflag & ECHO) << "a fresh pseudo-terminal echoes";

  askTerminalAhead(program, program, "xterm-256color");
  EXPECT_EQ(readAll(terminal), "\005\033[?69$p\033[>c\033[c") << "the question and its fence, at once";
  termios quiet{};
  ASSERT_EQ(::tcgetattr(program, &quiet), 0);
  EXPECT_FALSE(quiet.c_lflag & (ECHO | ICANON)) << "the answer would be shown or held for a line";
  ASSERT_NE(modeBeforeQuestionsAhead(), nullptr);
  EXPECT_EQ(modeBeforeQuestionsAhead()->c_lflag, found.c_lflag) << "the mode to give back is not the one found";

  const std::string answer = "\033[?69;2$y\033[>41;380;0c", typed = "k";
  // The reply to the fence stands between the answer and the key. It marks where the answer ends,
  // so it is consumed but is not part of what is returned.
  const std::string sent = answer + "\033[?64;1c" + typed;
  ASSERT_EQ(::write(terminal, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  const auto taken = takeAnswerAhead(program);
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(taken->answer, answer);
  EXPECT_TRUE(taken->withSecondary);
  EXPECT_FALSE(takeAnswerAhead(program).has_value()) << "the answer was taken twice";
  // The key has no newline after it, so it can be read here only because line editing is still
  // off.
  EXPECT_EQ(readAll(program), typed) << "a key typed after the answer was read with it";
  EXPECT_EQ(readAll(terminal), "") << "the answer was echoed";

  // That the question was asked is remembered for the whole process, even after its answer was
  // taken, so another test in this binary that asks would find nothing sent.
  askTerminalAhead(program, program, "xterm-256color");
  EXPECT_EQ(readAll(terminal), "") << "asked twice in one run";
  ::tcsetattr(program, TCSANOW, &found);
  ::close(program);
  ::close(terminal);
}

}  // namespace
}  // namespace quintava
