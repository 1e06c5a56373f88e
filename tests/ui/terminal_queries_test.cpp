// The fenced terminal question against a peer that plays the terminal on a socket pair.
#include "ui/terminal_queries.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace quintava {
namespace {

using namespace std::chrono_literals;

TEST(AttributesReply, IsFoundOnlyWhenTheReceivedBytesEndWithAWholeOne) {
  const struct {
    std::string received;
    std::optional<std::size_t> start;
  } cases[] = {
      {"\033[?1;2c", 0},           {"PuTTY\033[?6c", 5},        {"\033[?64;1;2;6;9;15;18;21;22c", 0},
      {"\033[?c", 0},              {"\033[?1;2", std::nullopt}, {"\033[>0;95;0c", std::nullopt},
      {"abc", std::nullopt},       {"", std::nullopt},          {"[?1;2c", std::nullopt},
      {"\033]4;0;rgb:0/0/0\a\033[?1;2c", 16},
  };
  for (const auto& c : cases) EXPECT_EQ(attributesReplyStart(c.received), c.start) << c.received;
}

// The secondary attributes reply asked with the answerback is split off its end (the answerback
// stays whole, "PuTTY" and all) and goes to the framework only with the three numbers it reads.
TEST(SecondaryAttributesReply, IsSplitOffTheAnswerbackAndKeptOnlyWithThreeNumbers) {
  const struct {
    std::string answer, answerback, reply, forFramework;
  } cases[] = {
      {"\033[>84;0;0c", "", "\033[>84;0;0c", "\033[>84;0;0c"},
      {"PuTTY\033[>0;136;0c", "PuTTY", "\033[>0;136;0c", "\033[>0;136;0c"},
      {"", "", "", ""},
      {"PuTTY", "PuTTY", "", ""},
      {"\033[>1;2c", "", "\033[>1;2c", ""},                        // two numbers: not one the framework takes
      {"\033[>41;0337;0c", "", "\033[>41;0337;0c", "\033[>41;337;0c"},  // as the framework writes it back
      {"\033[>0;95", "\033[>0;95", "", ""},                        // cut short: no reply
      {"ab\033[?1;2c", "ab\033[?1;2c", "", ""},                     // a primary reply is not one
  };
  for (const auto& c : cases) {
    const auto [answerback, reply] = splitSecondaryReply(c.answer);
    EXPECT_EQ(answerback, c.answerback) << c.answer;
    EXPECT_EQ(reply, c.reply) << c.answer;
    EXPECT_EQ(secondaryAttributesOf(reply), c.forFramework) << c.answer;
  }
  EXPECT_TRUE(isGnuScreensReply("\033[>83;40903;0c"));
  for (const char* other : {"\033[>84;0;0c", "\033[>0;136;0c", "\033[>830;1;0c", ""})
    EXPECT_FALSE(isGnuScreensReply(other)) << other;
}

// The left and right margins report asked with the answerback is taken out wherever it stands, and
// says the terminal has them only for a mode that it knows and can change or keeps set.
TEST(LeftRightMarginsReport, IsTakenOutAndSaysWhetherTheTerminalHasThem) {
  const struct {
    std::string answer, rest;
    bool has;
  } cases[] = {
      {"\033[?69;2$y\033[>41;390;0c", "\033[>41;390;0c", true},  // known, reset now
      {"PuTTY\033[?69;1$y", "PuTTY", true},
      {"\033[?69;3$y", "", true},
      {"\033[?69;4$y\033[>0;10;1c", "\033[>0;10;1c", false},  // for ever reset
      {"\033[?69;0$y", "", false},                            // not known
      {"\033[>84;0;0c", "\033[>84;0;0c", false},              // no report
      {"\033[?69;$y", "\033[?69;$y", false},                  // no state: not a report
      {"\033[?69;2", "\033[?69;2", false},                    // cut short
  };
  for (const auto& c : cases) {
    const auto [rest, has] = takeLeftRightMarginsReport(c.answer);
    EXPECT_EQ(rest, c.rest) << c.answer;
    EXPECT_EQ(has, c.has) << c.answer;
  }
}

// Asked with the answerback, the reply stands among the others and is taken out whole.
TEST(PaletteColour, IsReadFromEitherEndingAndOnlyForTheIndexAskedAndTakenOutOfTheAnswer) {
  const struct {
    std::string answer;
    unsigned index;
    std::string rest, colour;
  } cases[] = {
      {"\033]4;0;rgb:0000/0000/0000\a", 0, "", "rgb:0000/0000/0000"},
      {"\033]4;255;rgb:eeee/eeee/eeee\033\\", 255, "", "rgb:eeee/eeee/eeee"},
      {"PuTTY\033]4;0;rgb:1/1/1\033\\\033[>0;136;0c", 0, "PuTTY\033[>0;136;0c", "rgb:1/1/1"},
      {"\033]4;25;rgb:1/1/1\a", 255, "\033]4;25;rgb:1/1/1\a", ""},
      {"\033]4;0;rgb:0000", 0, "\033]4;0;rgb:0000", ""},
      {"", 0, "", ""},
  };
  for (const auto& c : cases) {
    const auto [rest, colour] = takePaletteReply(c.answer, c.index);
    EXPECT_EQ(rest, c.rest) << c.answer;
    EXPECT_EQ(colour, c.colour) << c.answer;
  }
}

// One end is the program's terminal descriptor, the other the terminal.
class Fenced : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0); }
  void TearDown() override {
    if (peer_.joinable()) peer_.join();
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  // The terminal: reads the question and its fence, then sends `reply` and, with `thenGoAway`,
  // writes nothing more.
  void answerWith(std::string reply, bool thenGoAway = false) {
    peer_ = std::thread([this, reply, thenGoAway] {
      char buf[64];
      const ssize_t n = ::read(fds_[1], buf, sizeof buf);
      asked_.assign(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
      if (!reply.empty()) (void)!::write(fds_[1], reply.data(), reply.size());
      if (thenGoAway) ::shutdown(fds_[1], SHUT_WR);
    });
  }
  int fds_[2] = {-1, -1};
  std::thread peer_;
  std::string asked_;
};

TEST_F(Fenced, TheAnswerBeforeTheAttributesReplyIsReturnedAndTheKeysAfterItStayUnread) {
  answerWith("PuTTY\033[?6cxy");
  EXPECT_EQ(askFenced(fds_[0], fds_[0], "\005"), "PuTTY");
  peer_.join();
  EXPECT_EQ(asked_, "\005\033[c") << "the question and its fence go out together, in order";
  char rest[8] = {};
  EXPECT_EQ(::read(fds_[0], rest, sizeof rest), 2);
  EXPECT_STREQ(rest, "xy");
}

TEST_F(Fenced, ATerminalWithNoAnswerGivesAnEmptyOne) {
  answerWith("\033[?1;2c");
  EXPECT_EQ(askFenced(fds_[0], fds_[0], "\005"), "");
}

TEST_F(Fenced, ATerminalThatAnswersNothingOrGoesAwayGivesNone) {
  answerWith("");
  EXPECT_EQ(askFenced(fds_[0], fds_[0], "\005", 50ms), std::nullopt);
  peer_.join();
  answerWith("half\033[?1", true);
  EXPECT_EQ(askFenced(fds_[0], fds_[0], "\005"), std::nullopt);
}

}  // namespace
}  // namespace quintava
