// The program overview as a user meets it: F5 or the Edit menu, the timeline of a loaded program,
// choosing a step to edit, the dry run, and its help topic.
#include "editor_screen.h"
#include "quintava_session.h"

namespace quintava::e2e {
namespace {

class Overview : public ::testing::Test {
 protected:
  void SetUp() override {
    preparePort(dir.path());
    writeFile(dir / "three.dat", threeSteps());
  }
  std::unique_ptr<QuintavaSession> startWithProgram() {
    auto q = std::make_unique<QuintavaSession>(dir.path());
    EXPECT_TRUE(q->ready()) << (**q).screen();
    Terminal& t = **q;
    EXPECT_TRUE(loadByKeys(t, "three")) << t.screen();
    return q;
  }
  // Filled cells of an output's row: a blue block (a blank on blue, the cursor's a full block).
  static int filled(Terminal& t, int output) {
    constexpr int kAnsiBlue = 4;
    const auto at = t.find("out " + std::to_string(output) + " ");
    if (!at) return -1;
    int n = 0;
    for (int x = at->first + 6; x < 80; ++x) {
      const Cell c = t.cell(x, at->second);
      n += c.text == "█" || (c.text == " " && c.bg == kAnsiBlue);
    }
    return n;
  }
  TempDir dir;
};

TEST_F(Overview, OpensFromF5AndFromTheEditMenuAndShowsTheProgramAsATimeline) {
  auto q = startWithProgram();
  Terminal& t = **q;
  t.pressAlt('e');
  ASSERT_TRUE(t.waitForText("Program overview")) << t.screen();
  EXPECT_TRUE(t.contains("Edit program")) << "the menu keeps its item";
  const auto item = t.find("Program overview");
  ASSERT_TRUE(item);
  EXPECT_NE(t.row(item->second).find("F5"), std::string::npos) << t.screen();
  t.press(Key::Down);  // past "Edit program", the first item
  t.press(Key::Enter);
  ASSERT_TRUE(t.waitForText("Length 3 steps: 57 s at Normal speed, 5.7 s at Fast speed")) << t.screen();
  EXPECT_TRUE(t.contains("Settings: Internal clock (Start mode), Power on, Repeat, Normal, Last state"));
  EXPECT_TRUE(t.contains("end"));
  // Widths follow the delays: out 1 is on for steps 1 and 3 (42 + 10 of 57 s), out 2 for step 2.
  const int out1 = filled(t, 1), out2 = filled(t, 2), out8 = filled(t, 8), out4 = filled(t, 4);
  EXPECT_GT(out1, 8 * out2) << t.screen();
  EXPECT_GT(out2, 0);
  EXPECT_GT(out8, out2);
  EXPECT_EQ(out4, 0);
  t.press(Key::Escape);
  ASSERT_TRUE(t.waitForNoText("Length 3 steps")) << t.screen();
  t.pressF(5);
  EXPECT_TRUE(t.waitForText("Length 3 steps")) << t.screen();
}

// Resized while it is open, the overview takes the new width: its frame at both edges, no row cut.
TEST_F(Overview, FollowsTheTerminalsWidthWhenResized) {
  auto q = startWithProgram();
  Terminal& t = **q;
  t.pressF(5);
  ASSERT_TRUE(t.waitForText("Length 3 steps")) << t.screen();
  const auto fills = [&](int width) {
    return t.waitFor([&] {
      const auto settings = t.find("Settings: Internal clock");
      if (!settings || settings->first != 1) return false;
      const auto frame = t.find("┌");
      return frame && frame->first == 0 && t.cell(width - 1, frame->second).text == "┐";
    });
  };
  t.resize(70, 20);
  EXPECT_TRUE(fills(70)) << t.screen();
  t.resize(100, 25);
  EXPECT_TRUE(fills(100)) << t.screen();
  EXPECT_TRUE(t.contains("end")) << t.screen();
}

// An edit sends the cells it changed, not the view again: a tenth of a whole screen is far more than
// the block of one step and the summary's figures, far less than the view's rows.
TEST_F(Overview, AnEditSendsWhatChangedNotTheWholeView) {
  auto q = startWithProgram();
  Terminal& t = **q;
  t.pressF(5);
  ASSERT_TRUE(t.waitForText("Length 3 steps")) << t.screen();
  t.press(Key::Right);  // step 2: out 2 for 5 s, a narrow block
  t.settle();
  const auto bytesFor = [&](const std::string& keys) {
    const std::size_t before = t.output().size();
    t.sendRaw(keys);
    t.settle();
    return t.output().size() - before;
  };
  const std::size_t screen = bytesFor("\x0c");  // Ctrl-L: every cell again
  const int lit = filled(t, 1);
  struct Edit {
    const char* name;
    std::string keys;
    bool lights;  // out 1 of step 2 lit afterwards
  };
  for (const Edit& edit : {Edit{"Space", " ", true}, Edit{"undo", "\x1b\x7f", false}}) {
    const std::size_t sent = bytesFor(edit.keys);
    EXPECT_LT(sent * 10, screen) << edit.name << ": " << sent << " bytes, the whole screen " << screen;
    EXPECT_EQ(filled(t, 1) > lit, edit.lights) << edit.name << "\n" << t.screen();
  }
}

// What an edit sends leaves the terminal as a whole paint would: the cells moved along a row (a step
// put in or taken out, a delay changed) are moved there, in rectangles on a terminal that has left
// and right margins (as libvterm says it has) and line by line on one that has none, the rest sent
// or left as it was.
class OverviewEdits : public Overview, public ::testing::WithParamInterface<bool> {};

TEST_P(OverviewEdits, EachEditLeavesTheScreenAFullPaintGives) {
  const bool margins = GetParam();
  std::string many = "TarvolindQuintava\r\n";  // thirty steps of a few seconds: blocks a few cells wide
  for (int i = 0; i < 50; ++i) many += std::to_string((i * 37) % 256) + " " + std::to_string(1 + i % 4) + "\r\n";
  writeFile(dir / "many.dat", many + "30");
  // Answered before libvterm answers: the mode is for ever reset, that is, not there.
  const std::vector<std::pair<std::string, std::string>> noMargins = {{"\033[?69$p", "\033[?69;4$y"}};
  QuintavaSession q(dir.path(), {}, "xterm-256color", margins ? decltype(noMargins){} : noMargins);
  ASSERT_TRUE(q.ready()) << q->screen();
  Terminal& t = *q;
  ASSERT_TRUE(loadByKeys(t, "many")) << t.screen();
  t.pressF(5);
  ASSERT_TRUE(t.waitForText("Length 30 steps")) << t.screen();
  t.press(Key::Right);
  t.press(Key::Right);
  const auto cells = [&] { return t.shownCells(); };
  const std::pair<const char*, std::string> edits[] = {
      {"Insert", "\x1b[2~"}, {"Delete", "\x1b[3~"}, {"undo", "\x1b\x7f"}, {"redo", "\x19"},
      {"to the delay row", "\x1b[B\x1b[B\x1b[B\x1b[B\x1b[B\x1b[B\x1b[B\x1b[B"}, {"a digit", "7"},
      {"Shift+Right, Ctrl-C, Ctrl-V", "\x1b[1;2C\x03\x16"},
  };
  for (const auto& [name, keys] : edits) {
    t.sendRaw(keys);
    t.settle();
    const auto sent = cells();
    t.sendRaw("\x0c");
    t.settle();
    EXPECT_EQ(cells(), sent) << name << "\n" << t.screen();
  }
  EXPECT_EQ(t.output().find("\033[?69h") != std::string::npos, margins) << "rectangles moved";
}

INSTANTIATE_TEST_SUITE_P(Margins, OverviewEdits, ::testing::Values(true, false),
                         [](const auto& row) { return row.param ? "LeftAndRight" : "None"; });

TEST_F(Overview, EnterEditsTheChosenStepAndComesBack) {
  auto q = startWithProgram();
  Terminal& t = **q;
  t.pressF(5);
  ASSERT_TRUE(t.waitForText("Step 1 of 3: 42 s, out 1 out 3")) << t.screen();
  t.press(Key::End);
  ASSERT_TRUE(t.waitForText("Step 3 of 3: 10 s, out 1 out 8")) << t.screen();
  t.press(Key::Left);
  ASSERT_TRUE(t.waitForText("Step 2 of 3: 5 s, out 2")) << t.screen();
  t.press(Key::Enter);
  ASSERT_TRUE(t.waitForText("Step 2 ")) << t.screen();
  EXPECT_EQ(outputsShown(t, "01000000"), "01000000");
  t.press(Key::Escape);
  EXPECT_TRUE(t.waitForText("Length 3 steps")) << "back in the overview\n" << t.screen();
}

TEST_F(Overview, TheDryRunMovesThePlayHeadAndLightsTheLampsAndF1ExplainsIt) {
  writeFile(dir / "quintava.stp", std::string("\x00\x00\x00\x01\x00", 5));  // fast: delays in tenths
  auto q = startWithProgram();
  Terminal& t = **q;
  t.pressF(5);
  ASSERT_TRUE(t.waitForText("R: dry run")) << t.screen();
  EXPECT_TRUE(t.contains("Step 1 of 3: 4.2 s, out 1 out 3")) << "the step's time at fast speed\n" << t.screen();
  t.type("r");
  ASSERT_TRUE(t.waitForText("playing step 1")) << t.screen();
  EXPECT_TRUE(t.contains("1[*] 2[ ] 3[*]")) << t.screen();
  EXPECT_TRUE(t.contains("▲"));
  // 4.2 s at fast speed, then step 2 plays.
  EXPECT_TRUE(t.waitForText("playing step 2", 8s)) << t.screen();
  EXPECT_TRUE(t.contains("1[ ] 2[*] 3[ ]")) << t.screen();
  // The clock: elapsed and left of the 5.7 s pass. At x10 the fourth pass comes within 2 s, where
  // x1 would take 13 s; 3 is x60.
  EXPECT_TRUE(t.contains("Dry run at x1: 0:04.")) << t.screen();
  t.type("2");
  EXPECT_TRUE(t.waitForText("Dry run at x10:")) << t.screen();
  const auto pass = [&t] {
    const auto at = t.find(", pass ");
    if (!at) return 0;
    const std::string row = t.row(at->second);
    return std::atoi(row.c_str() + row.find(", pass ") + 7);
  };
  EXPECT_TRUE(t.waitFor([&] { return pass() >= 4; }, 6s)) << t.screen();
  t.type("3");
  EXPECT_TRUE(t.waitForText("Dry run at x60:")) << t.screen();
  t.press(Key::Escape);
  ASSERT_TRUE(t.waitForText("R: dry run")) << "the first Esc stops the run\n" << t.screen();
  EXPECT_TRUE(t.contains("Length 3 steps"));
  t.pressF(1);
  EXPECT_TRUE(t.waitForText("The program overview")) << t.screen();
}

// The status line shows what works where the user is: in the overview F1, Esc and the grid's keys,
// in the step editor over it F1 and Esc, and a click on F1-Help opens the help in both.
TEST_F(Overview, TheStatusLineShowsTheKeysThatWorkThereAndF1HelpTakesAClick) {
  auto q = startWithProgram();
  Terminal& t = **q;
  const auto statusLine = [&] { return t.row(24); };
  t.pressF(5);
  ASSERT_TRUE(t.waitForText("Esc-Close")) << t.screen();
  EXPECT_NE(statusLine().find("F1-Help"), std::string::npos) << statusLine();
  EXPECT_NE(statusLine().find("Ins Del"), std::string::npos) << statusLine();
  for (const char* dead : {"F2-", "F3-", "F4-", "F10-"}) EXPECT_EQ(statusLine().find(dead), std::string::npos) << statusLine();
  ASSERT_TRUE(t.clickText("F1-Help"));
  EXPECT_TRUE(t.waitForText("The program overview")) << "the click gave no help\n" << t.screen();
  t.press(Key::Escape);
  ASSERT_TRUE(t.waitForNoText("The program overview")) << t.screen();
  EXPECT_TRUE(t.waitFor([&] { return statusLine().find("Ins Del") != std::string::npos; }))
      << "the grid's keys come back after the help\n" << statusLine();
  t.press(Key::Enter);
  ASSERT_TRUE(t.waitForText("Step 1 ")) << t.screen();
  ASSERT_TRUE(t.clickText("F1-Help"));
  EXPECT_TRUE(t.waitForText("Editing the steps")) << "the click gave no help in the step editor\n" << t.screen();
  t.press(Key::Escape);
  ASSERT_TRUE(t.waitForNoText("Editing the steps")) << t.screen();
  t.press(Key::Escape);
  ASSERT_TRUE(t.waitForText("Length 3 steps")) << "back in the overview\n" << t.screen();
  EXPECT_TRUE(t.waitFor([&] { return statusLine().find("Ins Del") != std::string::npos; })) << statusLine();
  // The key line gives each key its word; a copy says what it took.
  EXPECT_TRUE(t.contains("Shift+arrows choose")) << t.screen();
  t.sendRaw("\033[1;2C");
  t.sendRaw("\x03");
  EXPECT_TRUE(t.waitForText("; 2 steps copied")) << t.screen();
  t.press(Key::Escape);
  EXPECT_TRUE(t.waitForText("F10-Quit")) << "the main screen's keys come back\n" << t.screen();
  EXPECT_FALSE(t.contains("Esc-Close")) << t.screen();
  t.pressF(4);  // the step editor from the main screen too
  ASSERT_TRUE(t.waitForText("Esc-Close")) << t.screen();
  EXPECT_EQ(statusLine().find("F10-"), std::string::npos) << statusLine();
  t.press(Key::Escape);
  EXPECT_TRUE(t.waitForText("F10-Quit")) << t.screen();
}

// The program named on the command line is where the history begins: undo right after the start,
// in the overview or after it on the main screen, has nothing to take back, and quitting asks nothing.
TEST_F(Overview, TheHistoryBeginsAtTheProgramGivenOnTheCommandLine) {
  QuintavaSession q(dir.path(), {}, "xterm-256color", {}, {"three.dat"});
  ASSERT_TRUE(q.ready()) << q->screen();
  q->pressF(5);
  ASSERT_TRUE(q->waitForText("Length 3 steps")) << q->screen();
  q->sendRaw("\033\x7f");  // Alt-Backspace
  q->settle();
  EXPECT_TRUE(q->contains("Length 3 steps: 57 s")) << "undo took the loaded program away\n" << q->screen();
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForNoText("Length 3 steps"));
  q->sendRaw("\033\x7f");
  q->settle();
  q->pressF(10);
  EXPECT_EQ(q->waitForExit(3s), 0) << "quitting asked to save\n" << q->screen();
}

// The outputs' names: a names file that is wrong is said and costs only the names; N on a row
// names its output, which labels the row and the step editor's box and is saved beside the
// program; the File menu saves a copy as CSV with the names as headings.
TEST_F(Overview, NOnARowNamesItsOutputWhichIsShownAndSavedBesideTheProgram) {
  writeFile(dir / "three.names", "2=valve A\n2=pump\n");
  QuintavaSession q(dir.path(), {}, "xterm-256color", {}, {"three.dat"});
  ASSERT_TRUE(q.ready()) << q->screen();
  ASSERT_TRUE(q->waitForText("Names not loaded !")) << q->screen();
  EXPECT_TRUE(q->contains("three.names: line 2: output 2 is named twice")) << q->screen();
  q->press(Key::Enter);
  q->pressF(5);
  ASSERT_TRUE(q->waitForText("Length 3 steps")) << "the program loaded all the same\n" << q->screen();
  q->press(Key::Down);
  q->type("n");
  ASSERT_TRUE(q->waitForText("Name of out 2:")) << q->screen();
  q->type("valve A");
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForNoText("Name of out 2:")) << q->screen();
  const auto label = q->find("valve ");
  const auto out3 = q->find("out 3 ");
  ASSERT_TRUE(label && out3) << q->screen();
  EXPECT_EQ(label->second + 1, out3->second) << "the row's label is its name, cut to fit\n" << q->screen();
  EXPECT_EQ(label->first, out3->first);
  q->sendRaw("\033\x7f");  // Alt-Backspace: a name is one step of undo
  EXPECT_TRUE(q->waitForNoText("valve ")) << q->screen();
  q->sendRaw("\x19");  // Ctrl-Y
  ASSERT_TRUE(q->waitForText("valve ")) << q->screen();
  q->press(Key::Enter);  // the step editor on step 1
  EXPECT_TRUE(q->waitForText("[ ] 2 valve A")) << q->screen();
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForText("Length 3 steps")) << q->screen();
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForNoText("Length 3 steps")) << q->screen();

  q->pressF(2);
  ASSERT_TRUE(q->waitForText("Save edited file")) << q->screen();
  q->press(Key::Enter);  // back to its own file: nothing asked
  ASSERT_TRUE(q->waitForNoText("Save edited file")) << q->screen();
  EXPECT_TRUE(q->waitFor([&] { return readFile(dir / "three.names") == "2=valve A\n"; })) << q->screen();
  EXPECT_EQ(readFile(dir / "three.dat").find("valve"), std::string::npos) << "the program file holds no names";

  q->pressAlt('f');
  ASSERT_TRUE(q->waitForText("Save copy as CSV")) << q->screen();
  q->press(Key::Down);
  q->press(Key::Down);
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText("Filename:")) << q->screen();
  EXPECT_EQ(textAfter(*q, "Filename:").rfind("three.csv", 0), 0u) << q->screen();
  q->press(Key::Enter);
  EXPECT_TRUE(q->waitFor([&] { return std::filesystem::exists(dir / "three.csv"); })) << q->screen();
  EXPECT_EQ(readFile(dir / "three.csv").substr(0, 75),
            "step,out1,valve A,out3,out4,out5,out6,out7,out8,delay\n1,1,0,1,0,0,0,0,0,42\n");
}

// Without colour (TERM=vt100, NO_COLOR) the cursor's cell, its step's number and delay, its row and a
// chosen run are marked by attributes that plain cells do not carry, and the terminal's cursor stands on the
// cursor's cell.
class OverviewWithoutColour : public Overview, public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(OverviewWithoutColour, TheCursorAndTheChosenRunAreMarkedByAttributes) {
  const auto [term, noColor] = GetParam();
  std::map<std::string, std::string> env;
  if (noColor) env["NO_COLOR"] = "1";
  QuintavaSession q(dir.path(), env, term, {}, {"three.dat"});
  Terminal& t = *q;
  ASSERT_TRUE(q.ready()) << t.screen();
  t.pressF(5);
  ASSERT_TRUE(t.waitForText("Step 1 of 3")) << t.screen();
  t.settle();
  const auto out1 = t.find("out 1 ");
  ASSERT_TRUE(out1);
  // At 80 columns the steps of 42, 5 and 10 s are 46, 5 and 11 cells wide (an eighth of the room
  // kept for edits).
  const int x0 = out1->first + 6, y1 = out1->second;
  const int step1 = x0 + 20, step2 = x0 + 46, step3 = x0 + 55;
  const auto marks = [&](int x, int y) {
    const Cell c = t.cell(x, y);
    return std::string(c.bold ? "bold " : "") + (c.underline ? "underline " : "") + (c.reverse ? "reverse" : "");
  };
  EXPECT_NE(marks(step1, y1), marks(step3, y1)) << "out 1 on the cursor's step looks as on step 3";
  EXPECT_EQ(marks(step1, y1 + 3), marks(step3, y1 + 3)) << "the cursor's step is marked in a row the cursor is not on";
  EXPECT_NE(marks(x0, y1 - 1), marks(x0 + 51, y1 - 1)) << "the cursor's step number carries no mark\n" << t.screen();
  EXPECT_NE(marks(x0, y1 + 8), marks(x0 + 51, y1 + 8)) << "the cursor's delay carries no mark\n" << t.screen();
  EXPECT_NE(marks(out1->first, y1), marks(out1->first, y1 + 1)) << "the cursor's row is not marked";
  EXPECT_TRUE(t.cursorVisible());
  EXPECT_EQ(t.cursor(), std::make_pair(x0, y1)) << "the terminal's cursor is not on the cursor's cell";
  // Shift+Right chooses steps 1 and 2, the cursor on step 2: step 1 stays marked apart from step 3.
  t.sendRaw("\033[1;2C");
  ASSERT_TRUE(t.waitForText("Step 2 of 3")) << t.screen();
  t.settle();
  EXPECT_NE(marks(step1, y1 + 3), marks(step3, y1 + 3)) << "the chosen run carries no mark";
  EXPECT_EQ(t.cursor(), std::make_pair(step2, y1));
  t.press(Key::Down);
  t.settle();
  EXPECT_EQ(t.cursor(), std::make_pair(step2, y1 + 1)) << "the terminal's cursor does not follow the row";
}

INSTANTIATE_TEST_SUITE_P(Terms, OverviewWithoutColour,
                         ::testing::Values(std::make_pair("vt100", false), std::make_pair("xterm-256color", true)),
                         [](const auto& row_info) { return std::string(row_info.param.second ? "NoColor" : "Vt100"); });

}  // namespace
}  // namespace quintava::e2e
