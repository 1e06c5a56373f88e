// The screen without colour, with eight colours, without the mouse and in ASCII: what a console, a
// screen reader's setup or a terminal's own selection needs.
#include <cctype>
#include <set>

#include "editor_screen.h"
#include "quintava_session.h"

namespace quintava::e2e {
namespace {

using Env = std::map<std::string, std::string>;

// Every cell's text and attributes, colours left out.
std::vector<std::string> attributesOf(Terminal& t) {
  std::vector<std::string> cells;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 80; ++x) {
      const Cell c = t.cell(x, y);
      cells.push_back(c.text + (c.bold ? "b" : "") + (c.reverse ? "r" : "") + (c.underline ? "u" : ""));
    }
  return cells;
}

bool anyColour(Terminal& t) {
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 80; ++x)
      if (t.cell(x, y).fg >= 0 || t.cell(x, y).bg >= 0) return true;
  return false;
}

// The main screen, then the Program dialog over it.
void openProgramDialog(QuintavaSession& q) {
  ASSERT_TRUE(q.ready());
  q->settle();
  q->pressF(4);
  ASSERT_TRUE(q->waitForText("Step 1"));
  q->settle();
}

// NO_COLOR on a terminal of 256 colours draws what a terminal without colours draws, cell for cell.
TEST_F(PreparedFolder, NoColorIsTheMonochromeLookOnAnyTerminal) {
  QuintavaSession mono(dir.path(), {}, "vt100");
  ASSERT_NO_FATAL_FAILURE(openProgramDialog(mono));
  const auto expected = attributesOf(*mono);

  for (const std::string value : {"1", "yes"}) {
    QuintavaSession q(dir.path(), Env{{"NO_COLOR", value}}, "xterm-256color");
    ASSERT_NO_FATAL_FAILURE(openProgramDialog(q));
    EXPECT_FALSE(anyColour(*q)) << "NO_COLOR=" << value;
    EXPECT_EQ(attributesOf(*q), expected) << "NO_COLOR=" << value << "\n" << q->screen();
  }
  // An empty NO_COLOR asks for nothing.
  QuintavaSession coloured(dir.path(), Env{{"NO_COLOR", ""}}, "xterm-256color");
  ASSERT_TRUE(coloured.ready());
  EXPECT_TRUE(anyColour(*coloured));
}

// At eight colours the labels above the status line are grey on blue, not black on blue.
TEST_F(PreparedFolder, EightColoursDrawTheLabelsReadably) {
  QuintavaSession q(dir.path(), {}, "linux");
  ASSERT_TRUE(q.ready());
  ASSERT_TRUE(q->waitForText("Quintava"));
  const auto title = q->find("Quintava");
  const Cell c = q->cell(title->first, title->second);
  constexpr int kAnsiBlue = 4, kAnsiGrey = 7;
  EXPECT_EQ(c.bg, kAnsiBlue);
  EXPECT_EQ(c.fg, kAnsiGrey);
}

// A private mode set (ESC [ ? n ; n ... h) that switches on one of the mouse reports.
bool asksForMouse(const std::string& output) {
  static const std::set<int> mouseModes{1000, 1002, 1003, 1005, 1006, 1015};
  for (std::size_t at = output.find("\033[?"); at != std::string::npos; at = output.find("\033[?", at + 1)) {
    std::size_t i = at + 3;
    std::vector<int> modes{0};
    for (; i < output.size() && (std::isdigit(static_cast<unsigned char>(output[i])) || output[i] == ';'); ++i)
      if (output[i] == ';') modes.push_back(0);
      else modes.back() = modes.back() * 10 + (output[i] - '0');
    if (i < output.size() && output[i] == 'h')
      for (int mode : modes)
        if (mouseModes.count(mode)) return true;
  }
  return false;
}

TEST_F(PreparedFolder, NoMouseAsksTheTerminalForNoMouseReports) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    Env env;
    bool mouse;
  };
  const std::vector<Case> cases = {
      {"default", {}, {}, true},
      {"--no-mouse", {"--no-mouse"}, {}, false},
      {"QUINTAVA_NO_MOUSE=1", {}, {{"QUINTAVA_NO_MOUSE", "1"}}, false},
      {"QUINTAVA_NO_MOUSE=0", {}, {{"QUINTAVA_NO_MOUSE", "0"}}, true},
  };
  for (const auto& c : cases) {
    QuintavaSession q(dir.path(), c.env, "xterm-256color", {}, c.args);
    ASSERT_NO_FATAL_FAILURE(openProgramDialog(q)) << c.name;
    // Menus, and taking the terminal again after a suspend, ask for nothing either.
    q->press(Key::Escape);
    q->pressAlt('f');
    ASSERT_TRUE(q->waitForText("Save edited file")) << c.name;
    q->press(Key::Escape);
    // Ctrl-Z: with no shell to stop it, the program gives the terminal back and takes it again.
    q->sendRaw("\x1a");
    q->settle();
    EXPECT_EQ(asksForMouse(q->output()), c.mouse) << c.name;
  }
}

// "" when every byte is ASCII, else the bytes around the first that is not.
std::string firstNonAscii(const std::string& bytes) {
  const auto at = std::find_if(bytes.begin(), bytes.end(), [](char b) { return (static_cast<unsigned char>(b) & 0x80) != 0; });
  if (at == bytes.end()) return "";
  const auto from = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, at - bytes.begin() - 20));
  return "\"" + bytes.substr(from, 40) + "\"";
}

// Frames, the desktop pattern, the dialogs, the overview's cells and the help window in ASCII.
TEST_F(PreparedFolder, AsciiWritesNoByteOutsideAscii) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    Env env;
    bool ascii;
  };
  const std::vector<Case> cases = {
      {"default", {}, {}, false},
      {"--ascii", {"--ascii"}, {}, true},
      {"QUINTAVA_ASCII=1", {}, {{"QUINTAVA_ASCII", "1"}}, true},
  };
  writeFile(dir.path() / "three.dat", threeSteps());
  writeFile(dir.path() / "\xC3\xA9t\xC3\xA9.dat", threeSteps());  // a name in UTF-8 in the file dialog
  for (const auto& c : cases) {
    auto args = c.args;
    args.push_back("three.dat");
    QuintavaSession q(dir.path(), c.env, "xterm-256color", {}, args);
    ASSERT_NO_FATAL_FAILURE(openProgramDialog(q)) << c.name;
    q->press(Key::Escape);
    ASSERT_TRUE(q->waitForNoText("Step 1")) << c.name;
    q->pressF(5);
    ASSERT_TRUE(q->waitForText("Program overview")) << c.name;
    q->pressF(1);
    q->settle(300ms);
    q->press(Key::Escape);
    q->press(Key::Escape);
    ASSERT_TRUE(q->waitForNoText("Program overview")) << c.name;
    q->pressF(3);
    ASSERT_TRUE(q->waitForText("three.dat")) << c.name;
    q->settle();
    const std::string found = firstNonAscii(q->output());
    if (c.ascii) EXPECT_EQ(found, "") << c.name << "\n" << q->screen();
    else EXPECT_NE(found, "") << c.name;
  }
}

}  // namespace
}  // namespace quintava::e2e

namespace quintava::e2e {
namespace {

std::string attrs(const Cell& c) { return std::string(c.bold ? "b" : "") + (c.reverse ? "r" : "") + (c.underline ? "u" : ""); }

// Where the user is: the keys that bring the focus there, the text of the focused item, and the
// text of an item of the same kind in the same window that is not focused.
struct Place {
  const char* name;
  std::vector<Stroke> keys;
  std::string focused;
  std::string other;
};

constexpr int kMarkBefore = 5;  // the cells before an item's text that belong to it: "[ ]  out 1"

// The attributes of an item's cells, from its mark to its text's end, aligned on the text's start.
std::vector<std::string> itemAttributes(Terminal& t, const std::pair<int, int>& at, int width) {
  std::vector<std::string> out;
  for (int x = at.first - kMarkBefore; x < at.first + width; ++x) out.push_back(x < 0 ? "" : attrs(t.cell(x, at.second)));
  return out;
}

// The focused item: the terminal's cursor visible on its row, at its text or the mark just before
// it; without colour its cells' attributes differ from those of the other item.
void expectFocusShown(QuintavaSession& q, const Place& p, bool mono) {
  ASSERT_TRUE(q->waitForText(p.focused)) << p.name << "\n" << q->screen();
  q->settle();
  const auto at = q->find(p.focused);
  const int width = static_cast<int>(std::min(p.focused.size(), p.other.size()));
  ASSERT_TRUE(q->waitFor([&] {
    const auto [x, y] = q->cursor();
    return q->cursorVisible() && y == at->second && x >= at->first - kMarkBefore && x < at->first + static_cast<int>(p.focused.size());
  }, 2s)) << p.name << ": the cursor is at " << q->cursor().first << "," << q->cursor().second
          << (q->cursorVisible() ? "" : " (hidden)") << ", the item at " << at->first << "," << at->second << "\n"
          << q->screen();
  if (!mono) return;
  const auto other = q->find(p.other);
  ASSERT_TRUE(other) << p.name;
  EXPECT_NE(itemAttributes(*q, *at, width), itemAttributes(*q, *other, width))
      << p.name << ": \"" << p.focused << "\" is drawn as \"" << p.other << "\" is\n" << q->screen();
}

// Dialogs, menus, the file dialog's list and the help window's links, with and without colour.
TEST_F(PreparedFolder, TheFocusedItemHasTheCursorAndAMarkWithoutColour) {
  writeFile(dir.path() / "a.dat", threeSteps());
  const std::vector<Place> places = {
      {"a check box", {fkey(4)}, "out 1", "out 2"},
      {"the delay line", {key(Key::Tab)}, "Delay:", ""},  // the line under its label, checked below
      {"a button", {key(Key::Tab)}, "OK-Next", "Goto"},
      // Ctrl-Z: here, with no shell to stop it, the program gives the terminal back and takes it again.
      {"the button after a suspend", {bytesOf("\x1a")}, "OK-Next", "Goto"},
      {"another button", {key(Key::Tab)}, "Goto", "End"},
      {"a menu item", {key(Key::Escape), alt('f')}, "Save edited file", "Load edited file"},
      {"the next menu item", {key(Key::Down)}, "Load edited file", "Save edited file"},
      {"a list entry", {key(Key::Escape), fkey(3), key(Key::Tab)}, "[..]", "a.dat"},
      {"a radio button", {key(Key::Escape), alt('s'), key(Key::Enter)}, "Internal clock", "External clock"},
      // The help's links are written with no-break spaces: one word of each is looked for.
      {"a help link", {key(Key::Escape), fkey(1)}, "screen", "Editing"},
      {"the next help link", {key(Key::Tab)}, "Editing", "screen"},
  };
  struct Look {
    std::string term;
    Env env;
    bool mono;
  };
  for (const Look& look : {Look{"vt100", {}, true}, Look{"xterm-256color", {{"NO_COLOR", "1"}}, true},
                           Look{"xterm-256color", {}, false}}) {
    QuintavaSession q(dir.path(), look.env, look.term);
    ASSERT_TRUE(q.ready()) << look.term;
    for (const Place& p : places) {
      SCOPED_TRACE(look.term + (look.env.empty() ? "" : " NO_COLOR") + ": " + p.name);
      q->typeKeys(p.keys);
      if (std::string(p.name) == "the delay line") {
        // The line edit's own cell: one row under its label.
        ASSERT_TRUE(q->waitFor([&] { return q->cursor().second == q->find("Delay:")->second + 1; }, 2s)) << q->screen();
        EXPECT_TRUE(q->cursorVisible());
        continue;
      }
      ASSERT_NO_FATAL_FAILURE(expectFocusShown(q, p, look.mono));
    }
  }
}

}  // namespace
}  // namespace quintava::e2e
