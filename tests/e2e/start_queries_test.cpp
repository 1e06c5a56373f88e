// What the program asks the terminal at its start: nothing it does not use, and every question that
// a terminal may leave unanswered fenced by the attributes request, so that silence costs no wait.
// These fail when a framework update stops calling the program's own queries (ui/framework_queries).
#include <algorithm>

#include "quintava_session.h"

namespace quintava::e2e {
namespace {

std::size_t count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

const std::string kFence = "\033[c";
const std::string kAnswerback = "\005";
const std::string kSecondary = "\033[>c";
const std::string kMargins = "\033[?69$p";
const std::string kPaletteZero = "\033]4;0;?\a";
const std::string kPaletteLast = "\033]4;255;?\a";

struct StartCase {
  std::string term;
  bool asksPalette;  // TERM promises no 256 colours: the framework asks the palette
};

class StartQueries : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartQueries, EveryUnansweredQuestionIsFencedAndNoUnusedOneIsAsked) {
  TempDir dir;
  QuintavaSession q(dir.path(), {}, GetParam().term);
  ASSERT_TRUE(q.ready()) << q->screen();
  const std::string& out = q->output();
  EXPECT_EQ(count(out, kAnswerback), 1u);
  // The secondary attributes, which the framework asks next, go in the same round trip, and with
  // them whether the terminal has left and right margins (not on the Linux console's TERM, where
  // the framework does not ask them and the console would print the question), and the palette
  // entries that the framework asks after them where it counts the colours.
  const bool console = GetParam().term == "linux";
  const std::string answerback =
      console ? kAnswerback
              : kAnswerback + kMargins + (GetParam().asksPalette ? kPaletteZero + kPaletteLast : "") + kSecondary;
  EXPECT_EQ(count(out, answerback + kFence), 1u) << "the answerback question is asked without its fence";
  EXPECT_EQ(count(out, kSecondary), console ? 0u : 1u) << "the secondary attributes asked again";
  EXPECT_EQ(count(out, kMargins), console ? 0u : 1u);
  EXPECT_EQ(count(out, kPaletteZero), GetParam().asksPalette ? 1u : 0u);
  EXPECT_EQ(count(out, kPaletteLast), GetParam().asksPalette ? 1u : 0u);
  EXPECT_EQ(count(out, "\033]50;?"), 0u) << "the font is asked for";
  EXPECT_EQ(count(out, "\033[21t"), 0u) << "the title is asked for";
}

INSTANTIATE_TEST_SUITE_P(Terms, StartQueries,
                         ::testing::Values(StartCase{"xterm-256color", false}, StartCase{"xterm", true},
                                           StartCase{"screen", true}, StartCase{"linux", false}),
                         [](const auto& row_info) {
                           std::string name = row_info.param.term;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// The highest palette index any cell of the screen is drawn with.
int highestColour(Terminal& t) {
  int highest = -1;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 80; ++x) highest = std::max({highest, t.cell(x, y).fg, t.cell(x, y).bg});
  return highest;
}

// The answers still count: TERM=screen promises 8 colours, and a terminal that reports its palette
// as xterm does gets the 16-colour look; one that is silent keeps the 8-colour look. Under TERM=xterm
// the framework takes xterm-16color when it exists, answer or not: the sessions read the tests' own
// terminfo entries, which have it, so a machine without ncurses-term sees the same.
TEST(StartQueries, APaletteTheTerminalReportsIsUsedAndSilenceIsNot) {
  const std::vector<std::pair<std::string, std::string>> xtermPalette = {
      {kPaletteZero, "\033]4;0;rgb:0000/0000/0000\a"}, {kPaletteLast, "\033]4;255;rgb:eeee/eeee/eeee\a"}};
  const struct {
    const char* term;
    bool answers;
    bool sixteen;  // the 16-colour look, else at most 8 colours
  } cases[] = {{"screen", true, true}, {"screen", false, false}, {"xterm", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.term) + (c.answers ? ", palette reported" : ", silent"));
    TempDir dir;
    QuintavaSession q(dir.path(), {}, c.term, c.answers ? xtermPalette : decltype(xtermPalette){});
    ASSERT_TRUE(q.ready()) << q->screen();
    q->settle();
    if (c.sixteen)
      EXPECT_GE(highestColour(*q), 8) << "the 16 colours were not used";
    else
      EXPECT_LT(highestColour(*q), 8) << "colours the terminal never promised";
  }
}

// PuTTY answers the answerback question with "PuTTY"; the framework then sets up the line-drawing
// character set the PuTTY way (G1 designated, ESC ) 0), which it does for no silent terminal.
TEST(StartQueries, AnAnswerbackTheTerminalGivesIsUsed) {
  const std::string puttyCharsets = "\033)0";
  TempDir answered, silent;
  QuintavaSession a(answered.path(), {}, "xterm-256color", {{kAnswerback, "PuTTY"}});
  QuintavaSession s(silent.path(), {}, "xterm-256color");
  ASSERT_TRUE(a.ready()) << a->screen();
  ASSERT_TRUE(s.ready()) << s->screen();
  EXPECT_EQ(count(a->output(), puttyCharsets), 1u) << "the answerback was not used";
  EXPECT_EQ(count(s->output(), puttyCharsets), 0u);
}

// GNU screen started inside tmux inherits TMUX. The terminal that answers is the one the program
// talks to: screen's answer means no tmux wrapping of the palette changes, which screen would take
// for a string of its own and swallow the menu bar after them. tmux's own answer keeps the wrapping.
TEST(StartQueries, ScreenInsideTmuxGetsWhatScreenReads) {
  const std::string tmuxWrapping = "\033Ptmux;";
  const struct {
    const char* secondary;
    bool wrapped;
  } cases[] = {{"\033[>83;40903;0c", false}, {"\033[>84;0;0c", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondary + 1);
    TempDir dir;
    QuintavaSession q(dir.path(), {{"TMUX", "/tmp/tmux-0/default,1,0"}}, "screen", {{kSecondary, c.secondary}});
    ASSERT_TRUE(q.ready()) << q->screen();
    EXPECT_EQ(count(q->output(), tmuxWrapping) > 0, c.wrapped);
    EXPECT_NE(q->row(0).find("Help"), std::string::npos) << q->screen();
  }
}

}  // namespace
}  // namespace quintava::e2e
