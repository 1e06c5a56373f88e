// Keys as the common terminals send them, whatever TERM says: tmux, PuTTY and rxvt send Home and End
// as ESC [ 1 ~ and ESC [ 4 ~, most send F5 as ESC [ 1 5 ~ even under TERM=linux or vt100. And an
// escape sequence nobody knows is dropped whole: the keys after it still act.
#include <cstdlib>
#include <memory>

#include "quintava_session.h"
#include "spare_pty.h"

namespace quintava::e2e {
namespace {

// quintava under `term` with a program of three steps (their lines given) loaded, on the main screen.
struct ThreeStepsUnder {
  ThreeStepsUnder(const std::string& term, const std::string& stepLines) {
    std::string program = "TarvolindQuintava\r\n" + stepLines;
    for (int i = 3; i < 50; ++i) program += "0  1\r\n";
    writeFile(dir / "three.dat", program + "3");
    writeFile(dir / "quintava.cfg", "Serialport: COM1");
    Launch l;
    l.program = quintavaBinary();
    l.args = {"three.dat"};
    l.workDir = dir.path();
    l.term = term;
    l.env = {{"QUINTAVA_COM1", line.path()}};
    terminal = std::make_unique<Terminal>(l);
  }
  TempDir dir;
  SparePty line;
  std::unique_ptr<Terminal> terminal;
};

class UnderTerm : public ::testing::TestWithParam<const char*> {};

TEST_P(UnderTerm, CommonEncodingsActAndUnknownSequencesEatNothing) {
  const std::string term = GetParam();
  ThreeStepsUnder run(term, "1  2\r\n1  3\r\n1  4\r\n");
  Terminal& t = *run.terminal;
  ASSERT_TRUE(t.waitFor([&] { return t.contains("F10-Quit"); }, 10s)) << t.screen();

  t.sendRaw("\033[15~");  // F5
  ASSERT_TRUE(t.waitForText("Program overview")) << t.screen();
  const struct {
    const char* bytes;
    const char* shown;
  } moves[] = {
      {"\033[4~", "Step 3 of 3"}, {"\033[1~", "Step 1 of 3"},  // tmux, PuTTY
      {"\033[8~", "Step 3 of 3"}, {"\033[7~", "Step 1 of 3"},  // rxvt
      {"\033OF", "Step 3 of 3"},  {"\033OH", "Step 1 of 3"},   // xterm in application mode
      {"\033[F", "Step 3 of 3"},  {"\033[H", "Step 1 of 3"},   // xterm
  };
  for (const auto& m : moves) {
    t.sendRaw(m.bytes);
    EXPECT_TRUE(t.waitForText(m.shown)) << term << " " << (m.bytes + 1) << "\n" << t.screen();
  }
  t.sendRaw("\033");
  ASSERT_TRUE(t.waitForNoText("Program overview")) << t.screen();

  // An unknown sequence, then F4 in the VT220 form: the editor opens with nothing typed into it.
  t.sendRaw("\033[99~\033[14~");
  ASSERT_TRUE(t.waitForText("Step 1")) << term << "\n" << t.screen();
  EXPECT_FALSE(t.contains("99~")) << t.screen();
  t.sendRaw("\033");
  ASSERT_TRUE(t.waitForNoText("Step 1")) << t.screen();
  t.sendRaw("\033[21~");  // F10
  EXPECT_EQ(t.waitForExit(5s), 0) << term << "\n" << t.screen();
}

INSTANTIATE_TEST_SUITE_P(Terms, UnderTerm,
                         ::testing::Values("xterm", "xterm-256color", "screen", "tmux-256color", "linux", "vt100"),
                         TermTestName{});

// Shift+Right chooses a run of steps in the overview, Ctrl-Ins copies it, Shift-Ins pastes it and
// Shift-Del cuts it, in the xterm and the rxvt forms, under TERMs whose terminfo names none of them
// (screen, linux, vt220, putty) or only its own form (xterm, rxvt-unicode). The common forms are
// read ahead of TERM's own; the entries are the tests' own, so every machine reads the same.
class ModifiedKeysUnderTerm : public ::testing::TestWithParam<const char*> {};

TEST_P(ModifiedKeysUnderTerm, ChooseCopyPasteAndCutARunOfSteps) {
  const std::string term = GetParam();
  ThreeStepsUnder run(term, "5 42\r\n2  5\r\n129 10\r\n");
  Terminal& t = *run.terminal;
  ASSERT_TRUE(t.waitFor([&] { return t.contains("F10-Quit"); }, 10s)) << t.screen();
  t.sendRaw("\033[15~");  // F5
  ASSERT_TRUE(t.waitForText("Step 1 of 3:")) << t.screen();

  const struct {
    const char* form;
    const char *shiftRight, *ctrlInsert, *shiftInsert, *shiftDelete;
  } forms[] = {
      {"xterm", "\033[1;2C", "\033[2;5~", "\033[2;2~", "\033[3;2~"},
      {"rxvt", "\033[c", "\033[2^", "\033[2$", "\033[3$"},
  };
  for (const auto& f : forms) {
    SCOPED_TRACE(f.form);
    // Steps 1 and 2 chosen and copied, pasted before step 2: five steps (four if only one was chosen).
    t.sendRaw(f.shiftRight);
    ASSERT_TRUE(t.waitForText("Step 2 of 3:")) << t.screen();
    t.sendRaw(f.ctrlInsert);
    t.sendRaw(f.shiftInsert);
    EXPECT_TRUE(t.waitForText("of 5:")) << t.screen();
    // The run, still chosen, cut again.
    t.sendRaw(f.shiftDelete);
    EXPECT_TRUE(t.waitForText("Step 1 of 3:")) << t.screen();
  }
}

INSTANTIATE_TEST_SUITE_P(Terms, ModifiedKeysUnderTerm,
                         ::testing::Values("xterm", "screen", "screen-256color", "linux", "vt220", "putty",
                                           "rxvt-unicode"),
                         TermTestName{});

}  // namespace
}  // namespace quintava::e2e
