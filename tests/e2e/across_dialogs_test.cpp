// Keys typed ahead across dialogs that close and open (the file dialogs, the Replace prompt, Check
// Save, message boxes, the help window): a key list typed one key at a time and the same list in
// one burst leave the same files and the same screen.
#include <filesystem>
#include <map>

#include "editor_screen.h"
#include "quintava_session.h"

namespace quintava::e2e {
namespace {

namespace fs = std::filesystem;

struct Script {
  const char* name;
  std::vector<Stroke> keys;
  std::vector<const char*> shownAtTheEnd;  // texts on the screen once the keys are done
  // Typed one at a time once the keys above have been read: a burst that must end where it ends
  // (on a lone Esc) is followed by what saves its outcome.
  std::vector<Stroke> thenSlowly = {};
};

void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }

struct Outcome {
  std::map<std::string, std::string> files;  // every file of the folder and its bytes
  std::vector<bool> shown;
};

class AcrossDialogs : public ::testing::TestWithParam<Script> {
 protected:
  Outcome run(bool together) {
    TempDir dir;
    preparePort(dir.path());
    writeFile(dir / "old.dat", programFileOf("1  5"));
    QuintavaSession q(dir.path());
    EXPECT_TRUE(q.ready()) << q->screen();
    if (together) q->burst(GetParam().keys);
    else q->typeKeys(GetParam().keys);
    if (!GetParam().thenSlowly.empty()) {
      q->settle();
      q->typeKeys(GetParam().thenSlowly);
    }
    Outcome o;
    for (const char* text : GetParam().shownAtTheEnd) o.shown.push_back(q->waitForText(text, 3s));
    q->settle(300ms);
    for (const auto& e : fs::directory_iterator(dir.path()))
      o.files[e.path().filename().string()] = readFile(e.path());
    if (!together) {
      EXPECT_EQ(o.shown, std::vector<bool>(o.shown.size(), true)) << q->screen();
    }
    return o;
  }
  static std::string programFileOf(const std::string& firstStep) {
    std::string s = "TarvolindQuintava\r\n" + firstStep + "\r\n";
    for (int i = 1; i < 50; ++i) s += "0  1\r\n";
    return s + "1";
  }
};

TEST_P(AcrossDialogs, OneAtATimeAndInOneBurstGiveTheSameFilesAndScreen) {
  const Outcome slow = run(false);
  const Outcome fast = run(true);
  EXPECT_EQ(fast.files, slow.files);
  EXPECT_EQ(fast.shown, slow.shown);
}

const Key Enter = Key::Enter, Esc = Key::Escape, Space = Key::Space, Down = Key::Down;

INSTANTIATE_TEST_SUITE_P(
    Scripts, AcrossDialogs,
    ::testing::Values(
        Script{"SaveThenEdit", {fkey(2), text("prog2"), key(Enter), fkey(4)}, {"Step 1", "Program"}},
        Script{"ReplaceThenEdit",
               {fkey(3), text("old"), key(Enter), fkey(4), key(Space), key(Enter), key(Esc), fkey(2), key(Enter),
                alt('y'), fkey(4)},
               {"Step 1"}},
        Script{"TheTypedNameReplacesTheProposedOne",
               {fkey(3), text("old"), key(Enter), fkey(2), text("new"), key(Enter), fkey(4)}, {"Step 1"}},
        Script{"NoAtReplaceGoesBackToSave",
               {fkey(3), text("old"), key(Enter), fkey(2), key(Enter), key(Enter), text("other"), key(Enter), fkey(4)},
               {"Step 1"}},
        Script{"EscapeThenOverview", {fkey(4), key(Esc), fkey(5)}, {"Program overview"}},
        Script{"SaveEscapedThenEdit", {fkey(2), key(Esc), fkey(4)}, {"Step 1"}},
        Script{"CheckSaveThenLoad",
               {fkey(4), key(Space), key(Enter), key(Esc), fkey(3), alt('n'), text("old"), key(Enter), fkey(4)},
               {"Step 1"}},
        Script{"AMessageBoxThenEdit", {fkey(3), text("missing"), key(Enter), key(Enter), fkey(4)}, {"Step 1"}},
        Script{"HelpThenEdit", {fkey(1), key(Esc), fkey(4)}, {"Step 1"}},
        // The help of a menu goes back to the menu, whose first item then saves.
        Script{"AMenusHelpThenItsFirstItem", {alt('f'), fkey(1), key(Esc), key(Enter), text("m"), key(Enter)},
               {"m.dat"}},
        // The Esc at the end waits for its timeout while the keys before it are already parsed.
        Script{"AStepTakenThenTheNextEscaped",
               {fkey(4), key(Space), key(Enter), key(Esc)},
               {"e.dat"},
               {fkey(2), text("e"), key(Enter)}},
        Script{"ThreeSavesInARow",
               {fkey(4), key(Space), key(Enter), key(Esc), fkey(2), text("a"), key(Enter),
                fkey(4), key(Down), key(Space), key(Enter), key(Esc), fkey(2), text("b"), key(Enter),
                fkey(4), key(Down), key(Down), key(Space), key(Enter), key(Esc), fkey(2), text("c"), key(Enter),
                fkey(4), key(Down), key(Down), key(Down), key(Space), key(Enter), key(Esc), fkey(2), text("d"),
                key(Enter), fkey(4)},
               {"Step 1"}}),
    [](const ::testing::TestParamInfo<Script>& row_info) { return std::string(row_info.param.name); });

}  // namespace
}  // namespace quintava::e2e
