// Laying topics out in lines, with the renderings recorded for the fixtures, and how text bytes
// become glyphs on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/help_file.h"
#include "help/help_glyphs.h"
#include "help/help_layout.h"
#include "help_fixtures.h"

namespace quintava {
namespace {

using test::fromNotation;
using test::readFixture;

// Checks the way from a help topic to screen lines. The fixture tests read a recorded help file,
// take a topic by its context number, lay it out with layoutTopic() at a given width, and compare
// the lines and the places of the references with a recorded rendering. The smaller tests build a
// topic in memory with wrapped(), without compiler or file, to reach single rules of wrapping and
// reference placing. The last test checks decodeHelpText(), which splits bytes into glyphs with a
// display width.
struct Ref {  // row 1-based, column 0-based, as the fixtures are described
  int row, column, width, target;
};

// One topic of one file at one width. The lines are written in the fixtures' notation and the
// references stand in the order the layout returns them, since both lists are compared by
// position.
struct LayoutCase {
  const char* file;
  int context;
  int width;
  std::vector<std::string> lines;
  std::vector<Ref> refs;
};

class FixtureLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(FixtureLayout, MatchesTheRecordedRendering) {
  const auto& c = GetParam();
  auto read = readHelpFile(readFixture(c.file));
  ASSERT_TRUE(read.ok());
  auto layout = layoutTopic(read.file.topic(c.context), c.width);
  std::vector<std::string> lines;
  for (const auto& line : layout.lines) lines.push_back(line.bytes);
  std::vector<std::string> expected;
  // The layout keeps a reference's inner blank as the raw byte 0xFF, so the notation is turned
  // into bytes before comparing. A real "~" in a fixture's text could not be expected this way.
  for (const auto& line : c.lines) expected.push_back(fromNotation(line));
  EXPECT_EQ(lines, expected);
  // Stops the test on a different count, because the loop indexes both lists with the same i.
  ASSERT_EQ(layout.crossRefs.size(), c.refs.size());
  for (std::size_t i = 0; i < c.refs.size(); ++i) {
    const auto& got = layout.crossRefs[i];
    const auto& want = c.refs[i];
    // The layout counts rows from 0 and the recorded cases from 1; columns count from 0 in both.
    EXPECT_EQ(got.row + 1, want.row) << "reference " << i;
    EXPECT_EQ(got.column, want.column) << "reference " << i;
    EXPECT_EQ(got.width, want.width) << "reference " << i;
    EXPECT_EQ(got.target, want.target) << "reference " << i;
  }
}

// The same topic at two widths shows what moves. In crossref.hlp at width 20, "See Details or the"
// takes 18 columns, and "next~page" goes to row 2 as a whole because its 0xFF is no place to
// break; at 46 it stays in row 1 at column 19. A line may fill the width exactly: "See the
// File~menu or EditMenu." has 30 columns and fits in 30. Verbatim lines ignore the width, and a
// word longer than a line is cut at the edge.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, FixtureLayout,
    testing::Values(
        LayoutCase{"simple.hlp", 3, 46, {" Hello", "Wrapped text here."}, {}},
        LayoutCase{"simple.hlp", 3, 8, {" Hello", "Wrapped", "text", "here."}, {}},
        LayoutCase{"crossref.hlp", 1, 46, {"See Details or the next~page. Braces: { and", "a:b}c."},
                   {{1, 4, 7, 2}, {1, 19, 9, 2}, {2, 0, 5, -1}}},
        LayoutCase{"crossref.hlp", 1, 20, {"See Details or the", "next~page. Braces: {", "and a:b}c."},
                   {{1, 4, 7, 2}, {2, 0, 9, 2}, {3, 4, 5, -1}}},
        LayoutCase{"crossref.hlp", 2, 46, {" Back to Intro."}, {{1, 9, 5, 1}}},
        LayoutCase{"crossref.hlp", 3, 46, {"", " No help available in this context."}, {}},
        LayoutCase{"contexts.hlp", 0, 46,
                   {" Overview", " ========", "This topic has context 0, the number an",
                    "application passes when it has no more", "specific help context.", "",
                    "See the File~menu or EditMenu."},
                   {{7, 8, 9, 3}, {7, 21, 8, 12}}},
        LayoutCase{"contexts.hlp", 0, 30,
                   {" Overview", " ========", "This topic has context 0, the", "number an application passes",
                    "when it has no more specific", "help context.", "", "See the File~menu or EditMenu."},
                   {{8, 8, 9, 3}, {8, 21, 8, 12}}},
        LayoutCase{"contexts.hlp", 5, 46,
                   {" File menu", "One topic, three symbols: FileMenu is 3,", "FileOpen is 4, FileSave is 5.", "",
                    "  Open   opens a file", "  Save   saves it"},
                   {}},
        LayoutCase{"contexts.hlp", 12, 46, {" Edit menu", "Numbers 6 to 11 have no topic. Back to", "NoContext."},
                   {{3, 0, 9, 0}}},
        LayoutCase{"contexts.hlp", 13, 46, {" Copy", "EditCopy follows EditMenu, so it is 13."}, {}},
        LayoutCase{"layout.hlp", 7, 46,
                   {"Flush-left lines are joined into one wrapping", "paragraph.",
                    "  An indented line starts a verbatim paragraph", "  that keeps its line breaks.",
                    "Flush left again: a new wrapping paragraph. <TAB>A", "tab-led line is not indented: it wraps.",
                    "", "", "Two blank lines above become two line feeds.", "",
                    "The line of three spaces above is a verbatim", "line.",
                    "Averyveryveryverylongwordthatcannotfitonalinea", "tall is cut hard."},
                   {}},
        LayoutCase{"layout.hlp", 7, 20,
                   {"Flush-left lines are", "joined into one", "wrapping paragraph.",
                    "  An indented line starts a verbatim paragraph", "  that keeps its line breaks.",
                    "Flush left again: a", "new wrapping", "paragraph. <TAB>A", "tab-led line is not",
                    "indented: it wraps.", "", "", "Two blank lines", "above become two", "line feeds.", "",
                    "The line of three", "spaces above is a", "verbatim line.", "Averyveryveryverylon",
                    "gwordthatcannotfiton", "alineatall is cut", "hard."},
                   {}}));

TEST(HelpLayout, WidestLineIsTheHorizontalRange) {
  auto read = readHelpFile(readFixture("layout.hlp"));
  ASSERT_TRUE(read.ok());
  // The wrapped lines here have at most 20 columns, so the 46 comes from "  An indented line
  // starts a verbatim paragraph".
  EXPECT_EQ(layoutTopic(read.file.topic(7), 20).widestLine, 46);  // a verbatim line, never wrapped
  EXPECT_EQ(layoutTopic(read.file.topic(7), 46).widestLine, 46);
}

// A topic with one wrapping paragraph. Callers end the text with a blank, as the compiler does for
// a line's end. References are target, offset and length, with offsets counted in bytes from 1,
// and may be ones that the compiler would not produce.
HelpTopic wrapped(std::string text, std::vector<HelpCrossRef> refs = {}) {
  return HelpTopic{{{std::move(text), true}}, std::move(refs)};
}

// Takes only the bytes of the lines; a test that cares about widths has to check them itself.
std::vector<std::string> lineTexts(const HelpLayout& layout) {
  std::vector<std::string> lines;
  for (const auto& line : layout.lines) lines.push_back(line.bytes);
  return lines;
}

TEST(HelpLayout, WideCharactersNeverCrossTheEdge) {
  // Each CJK character takes two columns: at width 5 only two of them fit on a line.
  auto layout = layoutTopic(wrapped("\u6f22\u5b57\u6f22 ab "), 5);
  EXPECT_EQ(lineTexts(layout), (std::vector<std::string>{"\u6f22\u5b57", "\u6f22 ab"}));
  // A third character would need columns 5 and 6, so the line ends at 4 and its last column stays
  // empty. The next line fills all five: 2 for the character, 1 for the blank and 2 for "ab".
  EXPECT_EQ(layout.lines[0].width, 4);
  EXPECT_EQ(layout.lines[1].width, 5);
}

// Without a usable width the paragraph stays on one line, but the blank at its end is still
// dropped.
TEST(HelpLayout, NoWrappingAtWidthZeroOrBelow) {
  for (int width : {0, -3})
    EXPECT_EQ(lineTexts(layoutTopic(wrapped("one two three "), width)), (std::vector<std::string>{"one two three"}));
}

// Of the three blanks two vanish at the break and the third leads the next line, where " def" just
// fills the four columns.
TEST(HelpLayout, ExtraBlanksStartTheNextLine) {
  EXPECT_EQ(lineTexts(layoutTopic(wrapped("abc   def "), 4)), (std::vector<std::string>{"abc", " def"}));
}

TEST(HelpLayout, ReferenceColumnsCountDisplayWidth) {
  // "é" is two bytes but one column: "ref" starts at byte 6 (offset 7), after four columns.
  auto layout = layoutTopic(wrapped("\xC3\xA9t\xC3\xA9 ref ", {{9, 7, 3}}), 46);
  ASSERT_EQ(layout.crossRefs.size(), 1u);
  // Counting bytes instead of columns would give 6 here and put the highlight two columns too far
  // right.
  EXPECT_EQ(layout.crossRefs[0].column, 4);
  EXPECT_EQ(layout.crossRefs[0].width, 3);
}

TEST(HelpLayout, AReferenceCutAcrossLinesIsHighlightedOnItsFirstLineOnly) {
  // "abcdefgh" cannot be broken at a blank, so width 5 cuts it hard after "abcde".
  auto layout = layoutTopic(wrapped("abcdefgh ", {{4, 3, 5}}), 5);
  ASSERT_EQ(layout.lines.size(), 2u);
  // The reference covers "cdefg" on two lines but gives a single entry, so the list still has one
  // entry for each placed reference.
  ASSERT_EQ(layout.crossRefs.size(), 1u);
  EXPECT_EQ(layout.crossRefs[0].row, 0);
  EXPECT_EQ(layout.crossRefs[0].column, 2);
  EXPECT_EQ(layout.crossRefs[0].width, 3);  // "cde"; "fg" on the next line stays plain
}

// Offsets count from 1, so 0 lies before the text, and 7 lies past the six bytes of "short ". Both
// are dropped without an error. The third reference starts at the second byte, which is column 1.
TEST(HelpLayout, ReferencesOutsideTheTextAreNotPlaced) {
  auto layout = layoutTopic(wrapped("short ", {{1, 0, 2}, {1, 7, 1}, {1, 2, 2}}), 46);
  ASSERT_EQ(layout.crossRefs.size(), 1u);
  EXPECT_EQ(layout.crossRefs[0].column, 1);
}

TEST(HelpGlyphs, BytesBecomeWhatTheScreenShows) {
  // The expected glyphs and widths run in parallel, one entry for each glyph and not for each
  // byte.
  struct Case {
    std::string bytes;
    std::vector<char32_t> shown;
    std::vector<int> widths;
  };
  // Bytes that form no valid UTF-8 sequence are shown one by one as code page 437 glyphs, so a
  // cut-off sequence gives one glyph per byte. The string that starts with a zero byte needs its
  // length given, or it would end there and be empty.
  const Case cases[] = {
      {"a\xFF" "b", {U'a', U'\u00A0', U'b'}, {1, 1, 1}},  // the no-break space of references
      {"\t", {U'\u25CB'}, {1}},                           // control bytes are code-page-437 glyphs
      {std::string("\0\x1A\x7F", 3), {U' ', U'\u2192', U'\u2302'}, {1, 1, 1}},
      {"\xC3\xA9", {U'\u00E9'}, {1}},                     // valid UTF-8 stays one character
      {"\xE6\xBC\xA2", {U'\u6F22'}, {2}},                 // wide
      {"e\xCC\x81", {U'e', U'\u0301'}, {1, 0}},           // combining mark
      {"\xC3(", {U'\u251C', U'('}, {1, 1}},               // broken sequence: byte by byte
      {"\xE6\xBC", {U'\u00B5', U'\u255D'}, {1, 1}},       // cut off at the end
      {"\xC2\x85", {U'\u252C', U'\u00E0'}, {1, 1}},       // a C1 control is not shown as itself
  };
  for (const auto& c : cases) {
    auto glyphs = decodeHelpText(c.bytes);
    std::vector<char32_t> shown;
    std::vector<int> widths;
    // Adds up the bytes the glyphs claim. The sum must equal the input's length, so that no byte
    // is lost or counted twice when a byte offset is turned into a column: the wide character is
    // one glyph of three bytes, the broken "\xC3(" two glyphs of one byte each.
    std::size_t bytes = 0;
    for (const auto& g : glyphs) {
      shown.push_back(g.shown);
      widths.push_back(g.width);
      bytes += g.byteCount;
    }
    EXPECT_EQ(shown, c.shown) << c.bytes;
    EXPECT_EQ(widths, c.widths) << c.bytes;
    EXPECT_EQ(bytes, c.bytes.size()) << c.bytes;
  }
}

}  // namespace
}  // namespace quintava
