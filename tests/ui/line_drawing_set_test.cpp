// Which glyphs go out in the terminal's line-drawing set, and which runs of them are worth it.
#include <gtest/gtest.h>

#include "ui/line_drawing_set.h"

namespace quintava {
namespace {

TEST(LineDrawingSet, AGlyphGoesWhereTheTerminalsSetHasItAsItself) {
  // The string comes in pairs, a glyph's name and then the byte this terminal uses for it. Here
  // both bytes of each pair are equal, which is what lets a glyph go out under its own name.
  const std::string xterm = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  EXPECT_EQ(LineDrawingSet::byteFor(L'\u2500', xterm), 'q');
  EXPECT_EQ(LineDrawingSet::byteFor(L'\u00B7', xterm), '~');
  EXPECT_EQ(LineDrawingSet::byteFor(L'\u2592', xterm), 'a');
  EXPECT_EQ(LineDrawingSet::byteFor(L'\u2588', xterm), 0) << "the full block is in no set";
  EXPECT_EQ(LineDrawingSet::byteFor(L'q', xterm), 0) << "a letter is itself";
  EXPECT_EQ(LineDrawingSet::byteFor(L'\u2500', "aaxx"), 0) << "a set without the line";
  // The pair is there, but it maps q to a hyphen, so the answer is 0 just as for a missing pair.
  EXPECT_EQ(LineDrawingSet::byteFor(L'\u2500', "q-"), 0) << "a set that draws it with another byte";
}

TEST(LineDrawingSet, ARunGoesWhenItSavesMoreThanTheSwitches) {
  const struct {
    const char* what;
    // One number per cell: above zero the bytes saved, 0 a glyph outside the set, -1 a cell not
    // sent, -2 a blank. A run must save more than six: three twos fail, while seven ones pass. The
    // 0 splits four twos into 4 and 4, so both halves fail, but -1 lets them add up to 8.
    std::vector<int> savings;
    std::vector<bool> worth;
  } cases[] = {
      {"three lines save six: not more than the switches", {2, 2, 2}, {false, false, false}},
      {"four lines", {2, 2, 2, 2}, {true, true, true, true}},
      {"a glyph that is not in the set ends a run", {2, 2, 0, 2, 2}, {false, false, false, false, false}},
      {"a cell not sent is passed over", {2, 2, -1, 2, 2}, {true, true, false, true, true}},
      {"blanks inside a run go with it, those after it not",
       {2, -2, 2, -2, -2, 2, -2, 2, -2, -1}, {true, true, true, true, true, true, true, true, false, false}},
      {"blanks alone save nothing", {-2, -2, 2, -2, 2, -2}, {false, false, false, false, false, false}},
      {"dots save one each", {1, 1, 1, 1, 1, 1, 1}, {true, true, true, true, true, true, true}},
  };
  for (const auto& c : cases) EXPECT_EQ(LineDrawingSet::worthSending(c.savings), c.worth) << c.what;
}

}  // namespace
}  // namespace quintava
