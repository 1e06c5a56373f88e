#pragma once
// Reading the step editor off the screen: which output boxes are checked and what the delay
// line holds, as a person would read them.
#include <string>

#include "quintava_session.h"

namespace quintava::e2e {

// Eight characters, '1' for a checked " out k" box, from out 1 to out 8.
inline std::string checkedOutputs(Terminal& t) {
  std::string marks;
  for (int k = 1; k <= 8; ++k) marks += t.contains("[×]  out " + std::to_string(k)) ? '1' : '0';
  return marks;
}

// The delay line's text: the line starts a column right of its "Delay:" label, one row below, and
// draws its text after a blank of its own. Trailing blanks are dropped.
inline std::string delayField(Terminal& t) {
  const auto label = t.find("Delay:");
  if (!label) return "<no Delay: label>";
  std::string text;
  for (int x = label->first + 2; x < label->first + 6; ++x) text += t.cell(x, label->second + 1).text;
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// The cell colour of the focused control in the program's colour theme.
constexpr int kFocusBackground = 6;

// Which " out k" box has the focus (its mark is drawn in the focus colour), 0 when none has.
inline int focusedOutput(Terminal& t) {
  for (int k = 1; k <= 8; ++k) {
    const auto at = t.find("out " + std::to_string(k));
    if (at && t.cell(at->first - 4, at->second).bg == kFocusBackground) return k;
  }
  return 0;
}

inline bool delayHasFocus(Terminal& t) {
  const auto label = t.find("Delay:");
  return label && t.cell(label->first + 2, label->second + 1).bg == kFocusBackground;
}

// The text on a label's row after the label, up to the dialog's frame, blanks trimmed.
inline std::string textAfter(Terminal& t, const std::string& label) {
  const auto at = t.find(label);
  if (!at) return "<no " + label + ">";
  std::string row = t.row(at->second);
  row = row.substr(row.find(label) + label.size());
  row = row.substr(0, row.find("│"));
  const auto first = row.find_first_not_of(' ');
  return first == std::string::npos ? "" : row.substr(first, row.find_last_not_of(' ') - first + 1);
}

// The screen is read while the program may still be drawing: these wait up to 2 s for the
// expected picture and then return what is shown, so a mismatch reports the real screen.
inline std::string outputsShown(Terminal& t, const std::string& expected) {
  t.waitFor([&] { return checkedOutputs(t) == expected; }, 2s);
  return checkedOutputs(t);
}
inline std::string delayShown(Terminal& t, const std::string& expected) {
  t.waitFor([&] { return delayField(t) == expected; }, 2s);
  return delayField(t);
}

// Alt-D into the delay line of the Program dialog, then the text typed, as the line then shows it.
inline std::string typeDelay(Terminal& t, const std::string& text) {
  t.pressAlt('d');
  if (!t.waitFor([&] { return delayHasFocus(t); })) return "<delay line not focused>";
  t.type(text);
  return delayShown(t, text);
}

// Leaves the Program dialog with Esc, then quits with unsaved edits: "Check Save" asks, "No" ends.
inline void escapeAndQuitWithoutSaving(Terminal& t) {
  t.press(Key::Escape);
  ASSERT_TRUE(t.waitForNoText("Program"));
  t.pressF(10);
  ASSERT_TRUE(t.waitForText("Check Save")) << t.screen();
  t.pressAlt('n');
  EXPECT_EQ(t.waitForExit(5s), 0);
}

// F3, the name typed and Enter, as a person loads a program file; false when the Load dialog did not
// come or did not go.
inline bool loadByKeys(Terminal& t, const std::string& name) {
  t.pressF(3);
  if (!t.waitForText("Filename:")) return false;
  t.type(name);
  t.press(Key::Enter);
  return t.waitForNoText("Filename:");
}

// Step 1 gets out 1 in the step editor, which then stands on step 2 and is left with Esc: an unsaved
// edit.
inline void editStepOne(Terminal& t) {
  t.pressF(4);
  ASSERT_TRUE(t.waitForText("Step 1")) << t.screen();
  ASSERT_TRUE(t.waitFor([&] { return focusedOutput(t) == 1; })) << t.screen();
  t.press(Key::Space);
  ASSERT_EQ(outputsShown(t, "10000000"), "10000000");
  t.press(Key::Enter);
  ASSERT_TRUE(t.waitForText("Step 2"));
  t.press(Key::Escape);
  ASSERT_TRUE(t.waitForNoText("Program"));
}

// Step 1: out 1 and out 3 for 42 s; step 2: out 2 for 5 s; step 3: out 1 and out 8 for 10 s.
inline std::string threeSteps() {
  std::string s = "TarvolindQuintava\r\n5 42\r\n2  5\r\n129 10\r\n";
  for (int i = 3; i < 50; ++i) s += "0  1\r\n";
  return s + "3";
}

// The start-up directory of a session: a port configuration so that no port dialog comes first.
inline void preparePort(const std::filesystem::path& dir) {
  writeFile(dir / "quintava.cfg", "Serialport: COM1");
}

// Tests that each start a session in a fresh folder prepared so.
class PreparedFolder : public ::testing::Test {
 protected:
  void SetUp() override { preparePort(dir.path()); }
  TempDir dir;
};

}  // namespace quintava::e2e
