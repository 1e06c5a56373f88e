// The overview as an editor of the whole program: each key of the grid, clicks, and undo and redo,
// each script ending in a saved file that is compared byte for byte, typed one key at a time and in
// one burst alike. A saved file keeps the delay texts as the loaded file held them ("2 5"); a delay
// typed or changed is written as the editor writes it ("2  7").
#include "editor_screen.h"
#include "quintava_session.h"

namespace quintava::e2e {
namespace {

struct Edit {
  const char* name;
  std::vector<Stroke> keys;   // in the overview, which is open
  std::string steps;          // the file's step lines that must start it, after the header
  std::string length;         // its last line
};

void PrintTo(const Edit& e, std::ostream* os) { *os << e.name; }

const std::string kHeader = "TarvolindQuintava\r\n";

class GridEditor : public ::testing::TestWithParam<Edit> {
 protected:
  std::string run(bool together) {
    TempDir dir;
    preparePort(dir.path());
    writeFile(dir / "three.dat", threeSteps());
    QuintavaSession q(dir.path());
    if (!q.ready()) return "<not ready>";
    if (!loadByKeys(*q, "three")) return "<not loaded>\n" + q->screen();
    q->pressF(5);
    if (!q->waitForText("Program overview")) return "<no overview>";
    if (together) q->burst(GetParam().keys);
    else q->typeKeys(GetParam().keys);
    q->settle();
    q->press(Key::Escape);
    if (!q->waitForNoText("Program overview")) return "<overview still open>\n" + q->screen();
    q->pressF(2);
    if (!q->waitForText("Filename:")) return "<no Save dialog>\n" + q->screen();
    q->type("out");
    q->press(Key::Enter);
    if (!q->waitFor([&] { return std::filesystem::exists(dir / "out.dat"); })) return "<not saved>\n" + q->screen();
    return readFile(dir / "out.dat");
  }
};

TEST_P(GridEditor, TheKeysGiveTheFileByteForByte) {
  const Edit& e = GetParam();
  const std::string slow = run(false);
  ASSERT_EQ(slow.substr(0, kHeader.size() + e.steps.size()), kHeader + e.steps) << slow;
  EXPECT_EQ(slow.substr(slow.rfind('\n') + 1), e.length) << slow;
  EXPECT_EQ(run(true), slow) << "in one burst the keys gave another file";
}

const Key Up = Key::Up, Down = Key::Down, Right = Key::Right, Space = Key::Space;
const Stroke kInsert = bytesOf("\033[2~"), kDelete = bytesOf("\033[3~"), kShiftRight = bytesOf("\033[1;2C"),
             kCopy = bytesOf("\x03"), kCut = bytesOf("\x18"), kPaste = bytesOf("\x16"), kUndo = bytesOf("\033\x7f"),
             kRedo = bytesOf("\x19"), kAltRight = bytesOf("\033[1;3C"), kCtrlRight = bytesOf("\033[1;5C");

INSTANTIATE_TEST_SUITE_P(
    Keys, GridEditor,
    ::testing::Values(
        Edit{"SpaceSwitchesOut1", {key(Space)}, "4 42\r\n2 5\r\n129 10\r\n", "3"},
        Edit{"DownDownSpaceSwitchesOut3", {key(Down), key(Down), key(Space)}, "1 42\r\n", "3"},
        Edit{"DigitsTypeTheDelay", {key(Up), text("1"), text("2")}, "5 12\r\n2 5\r\n", "3"},
        Edit{"PlusAndMinus", {key(Right), key(Up), text("+"), text("+"), text("+"), text("-")}, "5 42\r\n2  7\r\n", "3"},
        Edit{"InsertCopiesTheStep", {kInsert}, "5 42\r\n5 42\r\n2 5\r\n129 10\r\n", "4"},
        Edit{"DeleteRemovesTheStep", {key(Right), kDelete}, "5 42\r\n129 10\r\n0 1\r\n", "2"},
        Edit{"EEndsTheProgramThere", {key(Right), text("e")}, "5 42\r\n2 5\r\n129 10\r\n", "2"},
        Edit{"CopyAndPasteARun", {kShiftRight, kCopy, key(Right), kPaste},
             "5 42\r\n2 5\r\n5 42\r\n2 5\r\n129 10\r\n", "5"},
        Edit{"CutARun", {kShiftRight, kCut}, "129 10\r\n0 1\r\n", "1"},
        Edit{"InsertPastTheLastStepAppends", {key(Key::End), key(Right), kInsert, key(Space)},
             "5 42\r\n2 5\r\n129 10\r\n128 10\r\n", "4"},  // the cursor on the new step
        Edit{"PastePastTheLastStep", {kShiftRight, kCopy, key(Key::End), key(Right), kPaste},
             "5 42\r\n2 5\r\n129 10\r\n5 42\r\n2 5\r\n", "5"},
        Edit{"ZeroFiveIsFive", {key(Up), text("0"), text("5"), key(Right), text("0"), text("7")},
             "5  5\r\n2  7\r\n129 10\r\n", "3"},
        Edit{"UndoAndRedo", {key(Space), kInsert, kUndo, kRedo, kUndo}, "4 42\r\n2 5\r\n129 10\r\n0 1\r\n", "3"},
        // Steps 1-2 moved right and rotated, then step 1 alone moved right: the delay texts go along.
        Edit{"RunMovesAndRotates", {kShiftRight, kAltRight, text("]"), key(Key::Home), kCtrlRight},
             "2 5\r\n129 10\r\n5 42\r\n", "3"},
        // O on steps 1-2: "Scale the delays by N %", 50: 42 s is 21 s, 5 s rounds up to 3 s.
        Edit{"ChosenStepsScaled", {kShiftRight, text("o"), key(Down), key(Key::Tab), text("50"), key(Key::Enter)},
             "5 21\r\n2  3\r\n129 10\r\n", "3"}),
    [](const ::testing::TestParamInfo<Edit>& row_info) { return std::string(row_info.param.name); });

// A click moves the cursor; a click on the cursor's cell switches it.
TEST(GridEditorMouse, AClickOnTheCursorsCellSwitchesIt) {
  TempDir dir;
  preparePort(dir.path());
  writeFile(dir / "three.dat", threeSteps());
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  ASSERT_TRUE(loadByKeys(*q, "three")) << q->screen();
  q->pressF(5);
  ASSERT_TRUE(q->waitForText("Program overview"));
  q->settle();
  const auto out2 = q->find("out 2 ");
  ASSERT_TRUE(out2);
  const int x = out2->first + 8, y = out2->second;  // inside step 1's block
  q->click(x, y);
  EXPECT_TRUE(q->waitForText("Step 1 of 3: 42 s, out 1 out 3")) << "the first click only moves\n" << q->screen();
  q->click(x, y);
  EXPECT_TRUE(q->waitForText("Step 1 of 3: 42 s, out 1 out 2 out 3")) << q->screen();
}

// A click on the delay row, on a step or on the row's label, chooses that row: digits then type
// the delay.
TEST(GridEditorMouse, AClickOnTheDelayRowChoosesIt) {
  TempDir dir;
  preparePort(dir.path());
  writeFile(dir / "three.dat", threeSteps());
  QuintavaSession q(dir.path(), {}, "xterm-256color", {}, {"three.dat"});
  ASSERT_TRUE(q.ready());
  q->pressF(5);
  ASSERT_TRUE(q->waitForText("Program overview"));
  q->settle();
  ASSERT_TRUE(q->clickText("delay "));
  q->type("9");
  EXPECT_TRUE(q->waitForText("Step 1 of 3: 9 s")) << "a click on the label did not choose the row\n" << q->screen();
  q->press(Key::Up);  // away from the delay row
  q->settle();
  const auto row = q->find("delay 9");
  ASSERT_TRUE(row);
  const std::string text = q->row(row->second);
  const auto five = text.find(" 5 ");  // step 2's delay, under its block
  ASSERT_NE(five, std::string::npos);
  int column = 0;  // the row holds frame glyphs of several bytes
  for (std::size_t i = 0; i <= five; ++i) column += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
  q->click(column, row->second);
  q->type("7");
  EXPECT_TRUE(q->waitForText("Step 2 of 3: 7 s")) << q->screen();
}

// Undo on the main screen, with Undo in the Edit menu; undoing back to the saved state clears the
// unsaved mark: quitting asks nothing.
// Edit -> Chosen steps on the main screen works on the step the editor opens on: its first choice,
// every delay to 10 s, sets step 1 alone.
TEST(GridEditorChosenSteps, FromTheEditMenuOnTheStepTheEditorOpensOn) {
  TempDir dir;
  preparePort(dir.path());
  writeFile(dir / "three.dat", threeSteps());
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  ASSERT_TRUE(loadByKeys(*q, "three")) << q->screen();
  q->pressAlt('e');
  ASSERT_TRUE(q->waitForText("Chosen steps...")) << q->screen();
  q->press(Key::Up);  // from the first item round to the last
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText("Step 1 of 3")) << q->screen();
  EXPECT_TRUE(q->contains("Running time 57 s, then 25 s")) << q->screen();
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForNoText("Running time 57 s")) << q->screen();
  q->pressF(5);
  EXPECT_TRUE(q->waitForText("Step 1 of 3: 10 s, out 1 out 3")) << q->screen();
  EXPECT_TRUE(q->contains("Length 3 steps: 25 s at Normal speed")) << q->screen();
}

TEST(GridEditorUndo, OnTheMainScreenAndInTheEditMenu) {
  TempDir dir;
  preparePort(dir.path());
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready());
  editStepOne(*q);
  q->pressAlt('e');
  ASSERT_TRUE(q->waitForText("Undo")) << q->screen();
  q->press(Key::Escape);
  q->sendRaw("\033\x7f");  // Alt-Backspace
  q->settle();
  q->pressF(10);
  EXPECT_EQ(q->waitForExit(3s), 0) << "an undone edit still asked to be saved\n" << q->screen();
}

}  // namespace
}  // namespace quintava::e2e
