// Help and About as a person meets them: F1 from the main screen, from a dialog, from a message box
// and from the About box; following references; Esc back to where F1 was pressed; F1 inside help;
// and the message when no help file can be found.
#include <fcntl.h>
#include <stdlib.h>

#include "editor_screen.h"
#include "quintava_session.h"
#include "spare_pty.h"

namespace quintava::e2e {
namespace {

// Spaces inside a reference are shown as no-break spaces.
std::string reference(std::string text) {
  std::string shown;
  for (char c : text) shown += c == ' ' ? std::string("\u00A0") : std::string(1, c);
  return shown;
}

constexpr const char* kContents = " Quintava help";
constexpr int kAnsiBlack = 0, kAnsiBlue = 4, kAnsiCyan = 6, kAnsiYellow = 11;

class Help : public PreparedFolder {
 protected:
  // F1 shows the topic of where the user is (the contents on the main screen) in the help window,
  // 50 by 18 in the middle of the desktop.
  void openHelp(QuintavaSession& q, const std::string& topic = kContents) {
    q->pressF(1);
    ASSERT_TRUE(q->waitForText(topic)) << q->screen();
    const auto title = q->find("\u2550 Help \u2550");
    ASSERT_TRUE(title);
    const auto corner = q->find("\u2554");
    ASSERT_TRUE(corner);
    EXPECT_EQ(*corner, std::make_pair(15, 3));
    EXPECT_EQ(title->second, 3);
  }

  void closeHelp(QuintavaSession& q, const std::string& topic = kContents) {
    q->press(Key::Escape);
    ASSERT_TRUE(q->waitForNoText(topic)) << q->screen();
  }
};

TEST_F(Help, F1OnTheMainScreenShowsTheContentsAndReferencesLeadOn) {
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready()) << q->screen();
  openHelp(q);

  // The text is black on cyan; the first reference is selected, yellow on blue, the others yellow on cyan.
  const auto text = q->find("Quintava writes");
  ASSERT_TRUE(text);
  EXPECT_EQ(q->cell(text->first, text->second).fg, kAnsiBlack);
  EXPECT_EQ(q->cell(text->first, text->second).bg, kAnsiCyan);
  // Scroll down so the list of subjects is on screen.
  for (int i = 0; i < 14; ++i) q->press(Key::Down);
  ASSERT_TRUE(q->waitForText(reference("About Quintava"))) << q->screen();
  const auto first = q->find(reference("The screen and its keys"));
  const auto second = q->find(reference("Editing the steps"));
  ASSERT_TRUE(first && second) << q->screen();
  EXPECT_EQ(q->cell(first->first, first->second).fg, kAnsiYellow);
  EXPECT_EQ(q->cell(first->first, first->second).bg, kAnsiBlue);
  EXPECT_EQ(q->cell(second->first, second->second).bg, kAnsiCyan);

  // Tab selects the next one, Enter follows it.
  q->press(Key::Tab);
  ASSERT_TRUE(q->waitFor([&] { return q->cell(second->first, second->second).bg == kAnsiBlue; }, 2s));
  EXPECT_EQ(q->cell(first->first, first->second).bg, kAnsiCyan);
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText(" =================")) << q->screen();  // under " Editing the steps"
  EXPECT_FALSE(q->contains(kContents));

  // F1 inside help does nothing: the same topic stays, and one Esc closes the one window.
  q->pressF(1);
  q->settle();
  EXPECT_TRUE(q->contains(" Editing the steps")) << q->screen();
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForNoText(" Editing the steps")) << q->screen();
  EXPECT_FALSE(q->contains("\u2554")) << q->screen();

  // A click on a reference follows it; Shift+Tab wraps to the last reference.
  openHelp(q);
  for (int i = 0; i < 14; ++i) q->press(Key::Down);
  ASSERT_TRUE(q->waitForText(reference("Program files")));
  ASSERT_TRUE(q->clickText(reference("Program files")));
  ASSERT_TRUE(q->waitForText(" =============")) << q->screen();
  EXPECT_TRUE(q->contains(" Program files"));
  q->press(Key::BackTab);  // the topic's only reference leads back to the contents
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText(kContents)) << q->screen();
  closeHelp(q);

  // The status line's F1-Help and the Help menu's first item open it as well.
  ASSERT_TRUE(q->clickText("F1-Help"));
  ASSERT_TRUE(q->waitForText(kContents)) << q->screen();
  closeHelp(q);
  q->pressAlt('h');
  ASSERT_TRUE(q->waitForText("About...")) << q->screen();
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText(kContents)) << q->screen();
  closeHelp(q);
  q->pressF(10);
  EXPECT_EQ(q->waitForExit(5s), 0);
}

// Under a C locale the no-break spaces that hold a reference together are drawn as spaces.
TEST_F(Help, ReferencesKeepTheirSpacesUnderACLocale) {
  QuintavaSession q(dir.path(), {{"LC_ALL", "C"}});
  ASSERT_TRUE(q.ready()) << q->screen();
  q->pressF(1);
  EXPECT_TRUE(q->waitForText("The screen and its keys")) << q->screen();
  EXPECT_FALSE(q->contains("Thescreenanditskeys")) << q->screen();
}

TEST_F(Help, EscReturnsToTheDialogAndTheMessageBoxAsTheyWere) {
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready()) << q->screen();
  q->pressF(4);
  ASSERT_TRUE(q->waitForText("Step 1")) << q->screen();
  q->press(Key::Space);  // out 1 checked, not yet stored
  ASSERT_EQ(outputsShown(*q, "10000000"), "10000000");

  openHelp(q, " Editing the steps");  // the topic of the step editor
  closeHelp(q, " Editing the steps");
  EXPECT_TRUE(q->contains("Step 1"));
  EXPECT_EQ(outputsShown(*q, "10000000"), "10000000");
  // The dialog still has its keys: Space on the focused box unchecks it again.
  q->press(Key::Space);
  EXPECT_EQ(outputsShown(*q, "00000000"), "00000000");

  // Over a message box.
  q->press(Key::Tab);
  q->type("0");
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText("Delay value 1-99 !")) << q->screen();
  openHelp(q, " Messages and what to do");  // the window is larger than the box and covers it
  closeHelp(q, " Messages and what to do");
  EXPECT_TRUE(q->contains("Delay value 1-99 !"));
  q->press(Key::Enter);  // the box's O~K~ still answers
  ASSERT_TRUE(q->waitForNoText("Delay value 1-99 !")) << q->screen();
  ASSERT_TRUE(q->waitForText("Step 1"));
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForNoText("Step 1"));

  // Over the file dialog, with the name typed so far kept.
  q->pressF(3);
  ASSERT_TRUE(q->waitForText("Load edited file")) << q->screen();
  q->type("abc");
  ASSERT_TRUE(q->waitForText("abc")) << q->screen();
  openHelp(q, " Program files");
  closeHelp(q, " Program files");
  EXPECT_TRUE(q->contains("Load edited file"));
  EXPECT_TRUE(q->contains("abc"));
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForNoText("Load edited file")) << q->screen();
  q->pressF(10);
  EXPECT_EQ(q->waitForExit(5s), 0);
}

// F1 opens the topic of where the user is, in each place that a menu or a key opens: never the
// contents. Check Save comes after an edit, from F3 and from F10.
TEST_F(Help, F1OpensTheTopicOfEachPlace) {
  std::map<std::string, std::string> ports;
  std::vector<int> lines;
  for (int n = 1; n <= 2; ++n) {  // two ports, so the port dialog is shown
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::grantpt(fd), 0);
    ASSERT_EQ(::unlockpt(fd), 0);
    lines.push_back(fd);
    ports["QUINTAVA_COM" + std::to_string(n)] = ::ptsname(fd);
  }
  QuintavaSession q(dir.path(), ports);
  ASSERT_TRUE(q.ready()) << q->screen();
  // The n-th item of a menu, chosen by keys.
  const auto item = [&](char menu, const char* first, int downs) {
    return [&q, menu, first, downs] {
      q->pressAlt(menu);
      ASSERT_TRUE(q->waitForText(first)) << q->screen();
      for (int i = 0; i < downs; ++i) q->press(Key::Down);
      q->press(Key::Enter);
    };
  };
  const struct Place {
    const char* name;
    std::function<void()> open;
    const char* shows;  // text of the place, gone once Esc closed it
    const char* topic;
    bool edited;  // needs unsaved edits
  } places[] = {
      {"Setup", item('s', "Set COM port", 0), "Mode:", " The run settings", false},
      {"Set COM port", item('s', "Set COM port", 1), "Ports:", " Serial ports on Linux", false},
      {"Download", item('c', "Read data from device", 0), "Download data to device", " Writing and reading the controller", false},
      {"Read", item('c', "Read data from device", 1), "Read data from device", " Writing and reading the controller", false},
      {"About", item('h', "About...", 1), "Written by Quintava,", " About Quintava", false},
      {"Check Save from F3", [&] { q->pressF(3); }, "Edited file not saved!", " Messages and what to do", true},
      {"Check Save from F10", [&] { q->pressF(10); }, "Edited file not saved!", " Messages and what to do", true},
  };
  bool edited = false;
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    if (place.edited && !edited) {
      editStepOne(*q);
      edited = true;
    }
    place.open();
    ASSERT_TRUE(q->waitForText(place.shows)) << q->screen();
    q->pressF(1);
    ASSERT_TRUE(q->waitForText("\u2550 Help \u2550")) << q->screen();
    EXPECT_TRUE(q->waitForText(place.topic)) << q->screen();
    EXPECT_FALSE(q->contains(kContents)) << q->screen();
    q->press(Key::Escape);
    ASSERT_TRUE(q->waitForNoText("\u2550 Help \u2550")) << q->screen();
    EXPECT_TRUE(q->contains(place.shows)) << q->screen();
    q->press(Key::Escape);
    ASSERT_TRUE(q->waitForNoText(place.shows)) << q->screen();
  }
  q->pressF(10);
  ASSERT_TRUE(q->waitForText("Check Save")) << q->screen();
  q->pressAlt('n');
  EXPECT_EQ(q->waitForExit(5s), 0);
  for (int fd : lines) ::close(fd);
}

TEST_F(Help, TheAboutBoxShowsTheTitleAndTheMakerAndTakesF1) {
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready()) << q->screen();
  for (Key close : {Key::Enter, Key::Escape}) {
    q->pressAlt('h');
    ASSERT_TRUE(q->waitForText("About...")) << q->screen();
    q->press(Key::Down);
    q->press(Key::Enter);
    ASSERT_TRUE(q->waitForText("Written by Quintava,")) << q->screen();
    // 39 by 18 in the middle of the desktop (its corner at column 20, row 3), each line on its row
    // and centred across the box's inside (columns 22 to 56).
    const std::string title = programTitle();
    const struct { const char* text; int row; } lines[] = {
        {title.c_str(), 2}, {"A program for", 4}, {"eight-output step controllers", 5},
        {"Written by Quintava,", 7}, {"a small team.", 8}, {"Edits, files, writes and", 10},
        {"reads step programs over", 11}, {"a serial line at 2400 baud.", 12}};
    for (const auto& line : lines) {
      const auto at = q->find(line.text);
      ASSERT_TRUE(at) << line.text << "\n" << q->screen();
      EXPECT_EQ(at->second, 3 + line.row) << line.text;
      const int left = at->first - (20 + 2);
      const int right = (20 + 37) - (at->first + static_cast<int>(std::string(line.text).size()));
      EXPECT_LE(std::abs(left - right), 1) << line.text << " is not centred";
    }

    if (close == Key::Enter) {  // once is enough: help over the About box, and back
      openHelp(q, " About Quintava");
      closeHelp(q, " About Quintava");
      EXPECT_TRUE(q->contains("Written by Quintava,"));
    }
    q->press(close);
    ASSERT_TRUE(q->waitForNoText("Written by Quintava,")) << q->screen();
  }
  q->pressF(10);
  EXPECT_EQ(q->waitForExit(5s), 0);
}

TEST_F(Help, WithoutAHelpFileF1SaysSoAndTheNextF1TriesAgain) {
  // A copy of the program in a directory of its own, so no help file lies beside it.
  const auto installed = std::filesystem::path("/usr/local/share/quintava/quintava.hlp");
  if (std::filesystem::exists(installed)) GTEST_SKIP() << "an installed help file would be found";
  TempDir bin;
  const auto program = bin / "quintava";
  std::filesystem::copy_file(quintavaBinary(), program);
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  // A line of its own as COM1, so the start-up has nothing to say (/dev/ttyS0 may be the console).
  SparePty line;
  ASSERT_TRUE(line.ok());
  Launch launch;
  launch.program = program.string();
  launch.workDir = dir.path();
  launch.env = {{"QUINTAVA_COM1", line.path()}};
  Terminal t(launch);
  ASSERT_TRUE(t.waitFor([&] { return t.contains("F10-Quit"); }, 10s)) << t.screen();

  t.pressF(1);
  ASSERT_TRUE(t.waitForText("Can't open quintava.hlp !")) << t.screen();
  EXPECT_TRUE(t.contains("Error"));
  EXPECT_FALSE(t.contains(kContents));
  t.press(Key::Enter);
  ASSERT_TRUE(t.waitForNoText("Can't open quintava.hlp !")) << t.screen();

  // A damaged file in the current directory is refused the same way: its index lies past its end.
  writeFile(dir / "quintava.hlp", std::string("FBHF\x10\0\0\0\x7F\0\0\0 not a help file", 28));
  t.pressF(1);
  ASSERT_TRUE(t.waitForText("Can't open quintava.hlp !")) << t.screen();
  t.press(Key::Enter);
  ASSERT_TRUE(t.waitForNoText("Can't open quintava.hlp !")) << t.screen();

  // Once the file is there, F1 finds it without a restart.
  std::filesystem::copy_file(std::filesystem::path(quintavaBinary()).parent_path() / "quintava.hlp",
                             dir / "quintava.hlp", std::filesystem::copy_options::overwrite_existing);
  t.pressF(1);
  ASSERT_TRUE(t.waitForText(kContents)) << t.screen();
  t.press(Key::Escape);
  ASSERT_TRUE(t.waitForNoText(kContents));
  t.pressF(10);
  EXPECT_EQ(t.waitForExit(5s), 0);
}

}  // namespace
}  // namespace quintava::e2e
