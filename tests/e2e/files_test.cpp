// Program files as a person uses them: F2 saves under a typed name, a restart and F3 load it back,
// a file that is wrong or missing is refused, and a quit whose save did not happen goes back.
#include <sys/stat.h>

#include <functional>

#include "editor_screen.h"
#include "quintava_session.h"

namespace quintava::e2e {
namespace {

const std::string kHeader = "TarvolindQuintava\r\n";

class Files : public PreparedFolder {
 protected:
  // Opens the file dialog with F`key` (0: it is opening already) and accepts the typed name.
  static void chooseFile(QuintavaSession& q, int key, const std::string& title, const std::string& name) {
    if (key) q->pressF(key);
    ASSERT_TRUE(q->waitForText(title)) << q->screen();
    ASSERT_TRUE(q->waitForText("Filename:"));
    q->type(name);
    ASSERT_TRUE(q->waitFor([&] { return textAfter(*q, "Filename:").rfind(name, 0) == 0; })) << q->screen();
    q->press(Key::Enter);
    ASSERT_TRUE(q->waitForNoText(title)) << q->screen();
  }
  static void dismissError(QuintavaSession& q, const std::string& message) {
    ASSERT_TRUE(q->waitForText(message)) << q->screen();
    EXPECT_TRUE(q->contains("Error"));
    q->press(Key::Enter);
    ASSERT_TRUE(q->waitForNoText(message)) << q->screen();
  }
  // Opens the editor on step 1 and closes it again: the delay it shows.
  static std::string firstStepDelay(QuintavaSession& q, const std::string& expected) {
    q->pressF(4);
    if (!q->waitForText("Step 1")) return "(no editor)\n" + q->screen();
    std::string shown = delayShown(*q, expected);
    q->press(Key::Escape);
    if (!q->waitForNoText("Step 1")) return "(the editor stayed open)\n" + q->screen();
    return shown;
  }
  // Edits step 1 so that the program carries unsaved edits.
  static void editStepOne(QuintavaSession& q) { e2e::editStepOne(*q); }
};

TEST_F(Files, SaveUnderATypedNameAndLoadItBackAfterARestart) {
  {
    QuintavaSession q(dir.path());
    ASSERT_TRUE(q.ready()) << q->screen();
    // Step 1: out 1 and out 8 for 9 s; step 2 ends the program.
    q->pressF(4);
    ASSERT_TRUE(q->waitForText("Step 1"));
    ASSERT_TRUE(q->waitFor([&] { return focusedOutput(*q) == 1; })) << q->screen();
    q->press(Key::Space);
    ASSERT_EQ(outputsShown(*q, "10000000"), "10000000");
    ASSERT_TRUE(q->clickText("out 8"));
    ASSERT_EQ(outputsShown(*q, "10000001"), "10000001");
    ASSERT_EQ(typeDelay(*q, "9"), "9") << q->screen();
    q->press(Key::Enter);
    ASSERT_TRUE(q->waitForText("Step 2"));
    q->pressAlt('e');
    ASSERT_TRUE(q->waitForNoText("Program"));

    chooseFile(q, 2, "Save edited file", "prog");  // ".dat" is added
    std::string expected = kHeader + "129  9\r\n";
    for (int i = 1; i < 50; ++i) expected += "0  1\r\n";
    expected += "2";
    // The file appears whole or not at all: it is renamed into place.
    ASSERT_TRUE(q->waitFor([&] { return std::filesystem::exists(dir / "prog.dat"); })) << q->screen();
    EXPECT_EQ(readFile(dir / "prog.dat"), expected);
    // Saved: quitting asks nothing.
    q->pressF(10);
    EXPECT_EQ(q->waitForExit(5s), 0);
    EXPECT_FALSE(q->contains("Check Save"));
  }
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready()) << q->screen();
  chooseFile(q, 3, "Load edited file", "prog");
  EXPECT_FALSE(q->contains("Save edited file"));
  q->pressF(4);
  ASSERT_TRUE(q->waitForText("Step 1")) << q->screen();
  EXPECT_EQ(outputsShown(*q, "10000001"), "10000001");
  EXPECT_EQ(delayShown(*q, "9"), "9");  // as the file holds it, without the leading blank
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForNoText("Program"));
  q->pressF(10);
  EXPECT_EQ(q->waitForExit(5s), 0);
}

TEST_F(Files, RefusedLoadsChangeNothingAndNeverOpenTheSaveDialog) {
  writeFile(dir / "wrong.dat", "tarvolindquintava\r\n" + std::string(300, ' '));
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready()) << q->screen();
  editStepOne(q);

  // With unsaved edits F3 asks first; No goes on to the Load dialog.
  const auto loadGoingOn = [&] {
    q->pressF(3);
    ASSERT_TRUE(q->waitForText("Check Save")) << q->screen();
    q->pressAlt('n');
  };
  loadGoingOn();
  chooseFile(q, 0, "Load edited file", "wrong");
  dismissError(q, "Incorrect file !");
  EXPECT_TRUE(q->staysWithout("Save edited file", 500ms)) << q->screen();
  loadGoingOn();
  chooseFile(q, 0, "Load edited file", "missing");
  ASSERT_TRUE(q->waitForText("Load error !")) << q->screen();
  EXPECT_TRUE(q->contains("No such file or directory")) << "the cause, on a second line\n" << q->screen();
  dismissError(q, "Load error !");
  loadGoingOn();
  ASSERT_TRUE(q->waitForText("Load edited file"));
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForNoText("Load edited file"));
  EXPECT_TRUE(q->staysWithout("Save edited file", 500ms)) << q->screen();

  // The edit is still there and still unsaved.
  q->pressF(4);
  ASSERT_TRUE(q->waitForText("Step 2"));
  escapeAndQuitWithoutSaving(*q);
}

TEST_F(Files, QuitYesWhoseSaveDidNotHappenGoesBackToTheProgram) {
  std::filesystem::create_directory(dir / "taken.dat");  // a name that cannot be written
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready()) << q->screen();
  editStepOne(q);

  q->pressF(10);
  ASSERT_TRUE(q->waitForText("Check Save"));
  q->press(Key::Enter);  // Yes
  ASSERT_TRUE(q->waitForNoText("Check Save"));
  chooseFile(q, 0, "Save edited file", "taken");
  ASSERT_TRUE(q->waitForText("Save error !")) << q->screen();
  EXPECT_TRUE(q->contains("taken.dat: Is a directory")) << "the file and the cause, on a second line\n"
                                                        << q->screen();
  dismissError(q, "Save error !");
  EXPECT_TRUE(q->keepsRunning(300ms)) << "quit although the save failed";
  ASSERT_TRUE(q.ready());

  q->pressF(10);
  ASSERT_TRUE(q->waitForText("Check Save")) << "the failed save must not clear the edits";
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText("Save edited file"));
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForNoText("Save edited file"));
  EXPECT_TRUE(q->keepsRunning(300ms)) << "quit although the save was cancelled";

  q->pressF(10);
  ASSERT_TRUE(q->waitForText("Check Save"));
  q->press(Key::Enter);
  chooseFile(q, 0, "Save edited file", "kept");
  EXPECT_EQ(q->waitForExit(5s), 0);
  EXPECT_EQ(readFile(dir / "kept.dat").substr(0, kHeader.size() + 6), kHeader + "1  1\r\n");
}

// Typed paths in the file dialogs: a path is that file, a folder opens, upper-case names are
// listed, a missing file is named, and Save starts where the last file was, with its name.
TEST_F(Files, TypedPathsFoldersAndUpperCaseNames) {
  std::filesystem::create_directories(dir / "sub");
  std::filesystem::create_directories(dir / "w1");
  const std::string program = kHeader + "5 42\r\n" + [] {
    std::string rest;
    for (int i = 1; i < 50; ++i) rest += "0  1\r\n";
    return rest;
  }() + "1";
  writeFile(dir / "w1" / "prog1.dat", program);
  writeFile(dir / "OLD.DAT", program);
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready()) << q->screen();

  q->pressF(3);
  ASSERT_TRUE(q->waitForText("Load edited file")) << q->screen();
  EXPECT_TRUE(q->waitForText("OLD.DAT")) << "an upper-case program is listed\n" << q->screen();
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForNoText("Load edited file"));

  chooseFile(q, 3, "Load edited file", "noext");
  ASSERT_TRUE(q->waitForText("noext.dat: No such file or directory")) << q->screen();
  dismissError(q, "Load error !");

  chooseFile(q, 3, "Load edited file", "w1/prog1.dat");
  EXPECT_TRUE(q->waitForText("prog1.dat")) << "the file's name on the main screen\n" << q->screen();
  EXPECT_EQ(firstStepDelay(q, "42"), "42") << "the typed path was loaded";

  // Save starts in w1 with the name; a typed folder opens it and empties the line.
  q->pressF(2);
  ASSERT_TRUE(q->waitForText("Save edited file")) << q->screen();
  EXPECT_EQ(textAfter(*q, "Filename:").rfind("prog1.dat", 0), 0u) << q->screen();
  EXPECT_TRUE(q->contains("/w1/")) << q->screen();
  q->press(Key::End);
  for (int i = 0; i < 9; ++i) q->press(Key::Backspace);
  q->type("../sub");
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText("/sub/")) << q->screen();
  EXPECT_EQ(textAfter(*q, "Filename:").rfind("prog1", 0), std::string::npos) << q->screen();
  EXPECT_FALSE(q->contains("../sub")) << "the name line is emptied\n" << q->screen();
  q->type("x");
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForNoText("Save edited file")) << q->screen();
  EXPECT_TRUE(q->waitFor([&] { return std::filesystem::exists(dir / "sub" / "x.dat"); })) << q->screen();
  EXPECT_EQ(readFile(dir / "sub" / "x.dat").substr(0, kHeader.size() + 6), kHeader + "5 42\r\n");

  // An absolute path in the Save dialog, in place of the name it starts with ("x.dat").
  q->pressF(2);
  ASSERT_TRUE(q->waitForText("Save edited file")) << q->screen();
  q->press(Key::End);
  for (int i = 0; i < 5; ++i) q->press(Key::Backspace);
  q->type((dir / "w1" / "abs").string());
  q->press(Key::Enter);
  EXPECT_TRUE(q->waitFor([&] { return std::filesystem::exists(dir / "w1" / "abs.dat"); })) << q->screen();
}

// Under a C locale a UTF-8 file name is listed escaped and opens; entering a folder from the list
// leaves the name line empty.
TEST_F(Files, AnEscapedNameOpensAndAFolderFromTheListLeavesTheLineEmpty) {
  std::string program = kHeader + "5 42\r\n";
  for (int i = 1; i < 50; ++i) program += "0  1\r\n";
  writeFile(dir / "caf\xC3\xA9.dat", program + "1");
  std::filesystem::create_directories(dir / "sub");
  QuintavaSession q(dir.path(), {{"LC_ALL", "C"}});
  ASSERT_TRUE(q.ready()) << q->screen();
  q->pressF(3);
  ASSERT_TRUE(q->waitForText("caf\\xC3\\xA9.dat")) << q->screen();
  q->press(Key::Tab);  // into the list: [..], [sub], the file
  q->press(Key::Down);
  q->press(Key::Down);
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForNoText("Load edited file")) << q->screen();
  EXPECT_EQ(firstStepDelay(q, "42"), "42") << "the escaped name was opened";

  q->pressF(3);
  ASSERT_TRUE(q->waitForText("Load edited file")) << q->screen();
  q->press(Key::Tab);
  q->press(Key::Down);  // [sub]
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText("/sub/")) << q->screen();
  EXPECT_FALSE(q->contains("../")) << "the name line keeps ../\n" << q->screen();
}

// Esc in "Check Save" means cancel: back to the program with its edits, as on F3 and a read.
TEST_F(Files, EscInCheckSaveKeepsTheEditsAndTheProgram) {
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready()) << q->screen();
  editStepOne(q);
  for (const auto& start : std::vector<std::function<void()>>{
           [&] { q->pressF(10); }, [&] { q->pressF(3); },
           [&] {
             q->pressAlt('c');
             ASSERT_TRUE(q->waitForText("Read data from device"));
             q->press(Key::Down);
             q->press(Key::Enter);
           }}) {
    start();
    ASSERT_TRUE(q->waitForText("Check Save")) << q->screen();
    q->press(Key::Escape);
    ASSERT_TRUE(q->waitForNoText("Check Save")) << q->screen();
    EXPECT_TRUE(q->staysWithout("Load edited file", 300ms)) << q->screen();
    EXPECT_FALSE(q->contains("Read data from device")) << q->screen();
    EXPECT_TRUE(q->keepsRunning(300ms)) << "Esc quit the program";
  }
  q->pressF(4);
  ASSERT_TRUE(q->waitForText("Step 2")) << "the edit of step 1 is still there\n" << q->screen();
  escapeAndQuitWithoutSaving(*q);
}

// Saving onto a file that is there asks first; Enter (No) keeps it, Yes replaces it.
TEST_F(Files, SavingOverAnExistingFileAsksFirst) {
  writeFile(dir / "old.dat", "the earlier program");
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready()) << q->screen();
  editStepOne(q);
  chooseFile(q, 2, "Save edited file", "old");
  ASSERT_TRUE(q->waitForText("File exists. Replace it?")) << q->screen();
  q->press(Key::Enter);
  // Enter keeps the file and goes back to the Save dialog with the name, to choose another.
  ASSERT_TRUE(q->waitForNoText("File exists. Replace it?"));
  ASSERT_TRUE(q->waitForText("Save edited file")) << q->screen();
  EXPECT_TRUE(q->contains("old.dat")) << q->screen();
  EXPECT_EQ(readFile(dir / "old.dat"), "the earlier program");
  q->press(Key::Enter);
  ASSERT_TRUE(q->waitForText("File exists. Replace it?")) << q->screen();
  q->pressAlt('y');
  ASSERT_TRUE(q->waitFor([&] { return readFile(dir / "old.dat").rfind(kHeader + "1  1\r\n", 0) == 0; }))
      << q->screen();
}

// Saving back to the file just loaded or saved asks nothing; once that file was changed on disk, the
// save asks again.
TEST_F(Files, SavingBackToTheOwnFileAsksNothingUntilItChangesOnDisk) {
  writeFile(dir / "mine.dat", threeSteps());
  const auto inode = [&] {
    struct stat st {};
    return ::stat((dir / "mine.dat").c_str(), &st) == 0 ? st.st_ino : 0;
  };
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready()) << q->screen();
  ASSERT_TRUE(loadByKeys(*q, "mine.dat")) << q->screen();
  const auto saveToTheProposedName = [&] {
    q->pressF(2);
    ASSERT_TRUE(q->waitForText("Save edited file")) << q->screen();
    q->press(Key::Enter);
    ASSERT_TRUE(q->waitForNoText("Save edited file")) << q->screen();
  };
  for (const char* after : {"the load", "its own save"}) {
    SCOPED_TRACE(after);
    const auto before = inode();
    saveToTheProposedName();
    EXPECT_TRUE(q->staysWithout("File exists. Replace it?", 500ms)) << q->screen();
    EXPECT_TRUE(q->waitFor([&] { return inode() != before; })) << "not saved";  // a save writes a new file
  }
  // Written by another program since: the save asks.
  writeFile(dir / "mine.dat", "TarvolindQuintava\r\n");
  saveToTheProposedName();
  EXPECT_TRUE(q->waitForText("File exists. Replace it?")) << q->screen();
}

// The file label shows the name saved last and nothing of a longer one before it.
TEST_F(Files, TheFileLabelKeepsNoTailOfALongerName) {
  QuintavaSession q(dir.path());
  ASSERT_TRUE(q.ready()) << q->screen();
  constexpr int kColumn = 17, kRow = 22;  // where the label starts, beside the title
  q->settle();  // the start-up screen drawn whole: the hidden label's place too
  const std::string desktop = q->cell(60, kRow).text;  // the desktop's pattern on that row
  for (const std::string name : {"prog3", "pre", "alto"}) {
    chooseFile(q, 2, "Save edited file", name);
    const std::string shown = name + ".dat 7EDBF7CD";  // the name, then the fingerprint of the program
    ASSERT_TRUE(q->waitFor([&] { return q->row(kRow).find(shown) != std::string::npos; })) << q->screen();
    const int after = kColumn + static_cast<int>(shown.size());
    EXPECT_TRUE(q->waitFor([&] { return q->cell(after, kRow).text == desktop; }, 1s))
        << name << ": \"" << q->cell(after, kRow).text << "\" after the label\n" << q->row(kRow);
  }
}

}  // namespace
}  // namespace quintava::e2e
