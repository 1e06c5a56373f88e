// Every screen drawn whole: Ctrl-L gives what a fresh start shows, attributes included.
#include <limits>
#include <thread>

#include "editor_screen.h"
#include "quintava_session.h"
#include "spare_pty.h"

namespace quintava::e2e {
namespace {

std::vector<std::string> cellsOf(Terminal& t, int columns = 80, int rows = 25) { return t.shownCells(columns, rows); }

std::size_t differences(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

// Cells that differ between the screen and the whole paint Ctrl-L gives of it.
std::size_t differencesFromCtrlL(Terminal& t) {
  const auto shown = cellsOf(t);
  t.sendRaw("\x0c");
  t.settle();
  return differences(cellsOf(t), shown);
}

TEST(Screens, CtrlLRedrawsExactlyWhatAFreshStartShows) {
  TempDir dir;
  preparePort(dir.path());
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  q->settle();
  const auto fresh = cellsOf(*q);
  EXPECT_EQ(differencesFromCtrlL(*q), 0u) << q->screen();

  // With a dialog open too: the dialog, its shadow and the desktop around it.
  q->pressF(4);
  ASSERT_TRUE(q->waitForText("Step 1"));
  q->settle();
  EXPECT_EQ(differencesFromCtrlL(*q), 0u) << q->screen();
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForNoText("Step 1"));
  q->settle();
  EXPECT_EQ(differences(cellsOf(*q), fresh), 0u) << q->screen();
}

// The desktop's pattern goes out in the terminal's line-drawing set, a run of it repeated: the whole
// first screen in fewer bytes than it has cells (three bytes of UTF-8 a cell of the pattern before),
// and the terminal shows the same pattern.
TEST(Screens, TheFirstScreenCostsLessThanAByteACell) {
  TempDir dir;
  preparePort(dir.path());
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  q->settle();
  EXPECT_LT(q->output().size(), 80u * 25u);
  for (int y : {1, 12, 21}) EXPECT_EQ(q->cell(40, y).text, "▒") << q->screen();
}

// O~K~-Next by its hot key or Enter acts at once: the button is not drawn pressed and released, the
// focus stays where it was, and the next step's dialog sends only the cells that differ from this
// one's (the step number here): about 300 bytes went out with the press drawn, 1.8 KB when the
// screen under the closed dialog went out before the next dialog. A click still shows the press, so
// its bytes are not bounded here. Each way leaves the screen a fresh paint would show.
TEST(Screens, TheNextStepSendsOnlyWhatChanged) {
  struct Way {
    const char* name;
    std::function<void(Terminal&)> press;
    std::size_t atMost;
  };
  const std::vector<Way> ways = {
      {"Alt+K", [](Terminal& t) { t.pressAlt('k'); }, 120},
      {"Enter", [](Terminal& t) { t.press(Key::Enter); }, 120},
      {"a click", [](Terminal& t) { ASSERT_TRUE(t.clickText("OK-Next")); }, std::numeric_limits<std::size_t>::max()},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    TempDir dir;
    preparePort(dir.path());
    QuintavaSession q(dir.path());
    ASSERT_TRUE(q.ready());
    q->pressF(4);
    ASSERT_TRUE(q->waitForText("Step 1"));
    ASSERT_TRUE(q->waitFor([&] { return focusedOutput(*q) == 1; })) << q->screen();
    q->settle();
    // A person's pause: the framework sends a paint made this long after the last one at once,
    // where one made just after it may be held back and overtaken by the next.
    std::this_thread::sleep_for(500ms);
    const std::size_t before = q->output().size();
    way.press(*q);
    ASSERT_TRUE(q->waitForText("Step 2")) << q->screen();
    q->settle();
    EXPECT_LE(q->output().size() - before, way.atMost);
    EXPECT_EQ(focusedOutput(*q), 1) << q->screen();
    EXPECT_EQ(differencesFromCtrlL(*q), 0u) << q->screen();
  }
}

// A hot key's underline goes off by its own code, not by the whole set of attributes again
// ("\x1b[0;4;31;107mH" and a reset before each hot key's letter and after it).
TEST(Screens, AHotKeysUnderlineGoesOffByItsOwnCode) {
  TempDir dir;
  preparePort(dir.path());
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  q->settle();
  const std::string& out = q->output();
  EXPECT_NE(out.find("H\x1b[24;"), std::string::npos) << "the menu bar's Help";
  EXPECT_EQ(out.find("\x1b[0;4;"), std::string::npos);
}

// A resize is painted once, whole: the same cells as Ctrl-L draws afterwards, in about the bytes of
// that one full paint (the framework's own paint without the desktop's pattern and then the pattern
// came to a third more).
TEST(Screens, AResizeIsOnePaintOfTheWholeScreen) {
  TempDir dir;
  preparePort(dir.path());
  QuintavaSession q(dir.path(), {{"NO_COLOR", "1"}});
  ASSERT_TRUE(q.ready());
  q->pressF(4);  // a dialog and its shadow over the desktop
  ASSERT_TRUE(q->waitForText("Step 1"));
  q->settle();
  const auto bytesFor = [&](const std::function<void()>& act) {
    const std::size_t before = q->output().size();
    act();
    q->settle(300ms);
    return q->output().size() - before;
  };
  const std::size_t resize = bytesFor([&] { q->resize(160, 50); });
  const auto resized = cellsOf(*q, 160, 50);
  const std::size_t paint = bytesFor([&] { q->sendRaw("\x0c"); });
  EXPECT_EQ(differences(cellsOf(*q, 160, 50), resized), 0u) << q->screen();
  EXPECT_LT(resize * 10, paint * 12) << resize << " bytes for the resize, " << paint << " for one full paint";
}

}  // namespace
}  // namespace quintava::e2e

namespace quintava::e2e {
namespace {

struct Size {
  int columns, rows;
};

// The overview's frame stays whole at any size, for any length of program, in every run mode:
// no text runs over its border or past it.
class OverviewFrame : public ::testing::TestWithParam<Size> {};

// The columns of the frame around the window titled `title`, from its top border row; nothing
// when it is not on the screen.
std::optional<std::pair<int, int>> frameColumns(Terminal& t, int& top, int& bottom, int rows) {
  for (int y = 0; y < rows; ++y) {
    const std::string row = t.row(y);
    if (row.find("┌") == std::string::npos) continue;
    int left = -1, right = -1;
    for (int x = 0; x < 200; ++x) {
      const std::string c = t.cell(x, y).text;
      if (c == "┌") left = x;
      if (c == "┐") right = x;
    }
    if (left < 0 || right < 0) continue;
    top = y;
    for (bottom = y + 1; bottom < rows && t.cell(left, bottom).text != "└"; ++bottom) {
    }
    return std::make_pair(left, right);
  }
  return std::nullopt;
}

TEST_P(OverviewFrame, EveryTextStaysInsideTheFrame) {
  const Size size = GetParam();
  for (int steps : {1, 2, 50}) {
    for (const bool stepMode : {false, true}) {
      SCOPED_TRACE(std::to_string(steps) + " steps" + (stepMode ? ", step mode" : ""));
      TempDir dir;
      std::string program = "TarvolindQuintava\r\n";
      for (int i = 0; i < 50; ++i) program += i < steps ? "255  1\r\n" : "0  1\r\n";
      writeFile(dir / "prog.dat", program + std::to_string(steps));
      writeFile(dir / "quintava.cfg", "Serialport: COM1");
      // Step mode is the external clock; otherwise one time at fast speed, so a short run finishes.
      writeFile(dir / "quintava.stp", stepMode ? std::string("\x01\x00\x00\x00\x00", 5) : std::string("\x00\x00\x01\x01\x00", 5));
      SparePty line;
      Launch l;
      l.program = quintavaBinary();
      l.args = {"prog.dat"};
      l.workDir = dir.path();
      l.columns = size.columns;
      l.rows = size.rows;
      l.env = {{"QUINTAVA_COM1", line.path()}};
      Terminal t(l);
      ASSERT_TRUE(t.waitFor([&] { return t.contains("F10-Quit"); }, 10s)) << t.screen();
      t.pressF(5);
      ASSERT_TRUE(t.waitForText("Program overview")) << t.screen();
      const auto check = [&](const char* when) {
        t.settle();
        int top = 0, bottom = 0;
        const auto frame = frameColumns(t, top, bottom, size.rows);
        ASSERT_TRUE(frame) << when << "\n" << t.screen();
        for (int y = top + 1; y < bottom; ++y) {
          EXPECT_EQ(t.cell(frame->first, y).text, "│") << when << ", row " << y << "\n" << t.screen();
          EXPECT_EQ(t.cell(frame->second, y).text, "│") << when << ", row " << y << "\n" << t.screen();
          EXPECT_EQ(t.cell(frame->second + 1, y).text == "│", false) << when << ": text past the frame, row " << y;
        }
      };
      check("idle");
      if (steps == 1) {
        // The one step's block fills the room an editor lays out in (an eighth is kept for edits):
        // "end" stands over the end of the program, inside the border.
        int top = 0, bottom = 0;
        const auto frame = frameColumns(t, top, bottom, size.rows);
        ASSERT_TRUE(frame);
        int endMark = -1;
        for (int x = frame->first; x < frame->second && endMark < 0; ++x)
          if (t.cell(x, top + 2).text == "┃") endMark = x;
        ASSERT_GT(endMark, frame->first + 6 + (frame->second - frame->first) * 3 / 4) << t.screen();
        EXPECT_EQ(t.cell(endMark, top + 1).text + t.cell(endMark + 1, top + 1).text + t.cell(endMark + 2, top + 1).text,
                  "end")
            << t.screen();
      }
      t.type("r");  // the dry run
      check("running");
      if (stepMode) {
        EXPECT_TRUE(t.waitForText("step mode: R is the clock pulse; Esc stops")) << "the hint is cut\n" << t.screen();
      }
      if (!stepMode && steps == 1) {
        EXPECT_TRUE(t.waitForText("finished", 3s)) << t.screen();
        EXPECT_FALSE(t.contains("Esc stops")) << t.screen();
      }
      t.press(Key::Escape);
      check("after the run");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, OverviewFrame, ::testing::Values(Size{70, 20}, Size{80, 25}, Size{120, 40}),
                         [](const auto& row_info) {
                           return std::to_string(row_info.param.columns) + "x" + std::to_string(row_info.param.rows);
                         });

}  // namespace
}  // namespace quintava::e2e

namespace quintava::e2e {
namespace {

// The file's name stands beside the title no wider than it is: the desktop shows right after it.
// The label is the name and the program's fingerprint (7EDBF7CD: every step off for 1 s), as wide
// as they are; the overview shows the fingerprint as the program changes, the label once it closes.
TEST(Screens, TheFileLabelIsAsWideAsTheNameAndItsFingerprint) {
  TempDir dir;
  preparePort(dir.path());
  std::string program = "TarvolindQuintava\r\n";
  for (int i = 0; i < 50; ++i) program += "0  1\r\n";
  writeFile(dir / "p.dat", program + "1");
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  ASSERT_TRUE(loadByKeys(*q, "p")) << q->screen();
  ASSERT_TRUE(q->waitForText("p.dat 7EDBF7CD")) << q->screen();
  const auto at = q->find("p.dat 7EDBF7CD");
  ASSERT_TRUE(at);
  q->settle();
  EXPECT_EQ(q->cell(at->first + 14, at->second).text, "▒") << q->row(at->second);

  q->pressF(5);
  ASSERT_TRUE(q->waitForText("at Fast speed  7EDBF7CD")) << q->screen();
  q->press(Key::Space);  // output 1 of step 1 on
  EXPECT_TRUE(q->waitForText("at Fast speed  0B443150")) << q->screen();
  q->press(Key::Escape);
  EXPECT_TRUE(q->waitForText("p.dat 0B443150")) << q->screen();
}

// The text cursor of a line is back once the help over it closes.
TEST(Screens, TheCursorComesBackAfterTheHelp) {
  TempDir dir;
  preparePort(dir.path());
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  q->pressF(4);
  ASSERT_TRUE(q->waitForText("Step 1"));
  q->pressAlt('d');
  ASSERT_TRUE(q->waitFor([&] { return q->cursorVisible(); })) << "no cursor in the delay line";
  q->pressF(1);
  ASSERT_TRUE(q->waitForText("Help"));
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForNoText("Help ═"));
  EXPECT_TRUE(q->waitFor([&] { return q->cursorVisible(); })) << q->screen();
}

}  // namespace
}  // namespace quintava::e2e

namespace quintava::e2e {
namespace {

// A screen changed key by key shows the same cells, attributes included, as the same screen painted
// whole: the short attribute changes and cursor moves leave nothing behind, under terminals that take
// them and those that are left the framework's own.
class KeyByKey : public ::testing::TestWithParam<const char*> {};

TEST_P(KeyByKey, ShowsWhatAWholePaintShows) {
  TempDir dir;
  preparePort(dir.path());
  QuintavaSession q(dir.path(), {}, GetParam());
  ASSERT_TRUE(q.ready());
  const auto asPaintedWhole = [&](const char* when) {
    q->settle();
    const std::string screen = q->screen();
    EXPECT_EQ(differencesFromCtrlL(*q), 0u) << when << "\n" << screen;
  };
  q->pressF(4);
  ASSERT_TRUE(q->waitForText("Step 1"));
  for (const Key k : {Key::Down, Key::Down, Key::Space}) q->press(k);
  asPaintedWhole("the step editor, an output switched");
  q->press(Key::Tab);  // the delay line
  asPaintedWhole("the step editor, the delay focused");
  q->press(Key::Enter);  // O~K~-Next
  ASSERT_TRUE(q->waitForText("Step 2")) << q->screen();
  asPaintedWhole("the step editor after O~K~-Next");
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForNoText("Step 2"));
  asPaintedWhole("the step editor closed");
  q->pressF(5);
  ASSERT_TRUE(q->waitForText("Program overview"));
  for (const Key k : {Key::Space, Key::Right, Key::Right, Key::Down, Key::Space, Key::End, Key::Left}) q->press(k);
  asPaintedWhole("the overview edited");
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForNoText("Program overview"));
  asPaintedWhole("the main screen again");
}

INSTANTIATE_TEST_SUITE_P(Terms, KeyByKey, ::testing::Values("xterm-256color", "xterm", "tmux-256color", "vt220", "linux"),
                         TermTestName{});

}  // namespace
}  // namespace quintava::e2e
