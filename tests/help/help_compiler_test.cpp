// The help compiler: the fixtures' sources give the fixtures' files byte for byte, and the rules
// of the source language that the fixtures do not reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/help_compiler.h"
#include "help/help_file.h"
#include "help/help_writer.h"
#include "help_fixtures.h"

namespace quintava {
namespace {

using test::readFixture;

// Feeds help sources to compileHelpSource() and checks the ok flag, the diagnostics, the symbol
// numbers and the contents. The parameterized test turns the contents into file bytes with
// writeHelpFile() and the symbols into text with symbolFileText(), and compares both with recorded
// fixtures. The other tests mostly use short sources written in place. Where the paragraphs a
// reader gets matter, compileAndRead() passes the contents through writeHelpFile() and
// readHelpFile(), so a change in the writer or the reader can fail those tests too.
class FixtureSource : public testing::TestWithParam<const char*> {};

TEST_P(FixtureSource, CompilesToTheSameBytes) {
  const std::string name = GetParam();
  auto result = compileHelpSource(readFixture(name + ".txt"));
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(writeHelpFile(result.contents), readFixture(name + ".hlp"));
  EXPECT_EQ(symbolFileText(result.symbols), readFixture(name + ".h"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureSource, testing::Values("simple", "crossref", "contexts", "layout"));

TEST(HelpCompiler, AnUnresolvedReferenceIsAWarningAndStaysMinusOne) {
  auto result = compileHelpSource(readFixture("crossref.txt"));
  ASSERT_TRUE(result.ok);
  ASSERT_EQ(result.diagnostics.size(), 1u);
  EXPECT_EQ(formatDiagnostic(result.diagnostics[0], "crossref.txt"),
            "Warning: crossref.txt(4): Unresolved forward reference \"Missing\"");
  // The third reference keeps its place in the list although no topic defines its name, so the
  // references before it are not renumbered.
  EXPECT_EQ(result.contents.topics[0].crossRefs[2].target, -1);
}

// Compiles a source and reads the result back, so each rule is checked on what a reader sees.
HelpFile compileAndRead(const std::string& source) {
  auto compiled = compileHelpSource(source);
  // A failed expectation here does not stop the helper: the ASSERT macros return without a value,
  // which a function returning a HelpFile cannot do.
  EXPECT_TRUE(compiled.ok) << source;
  auto read = readHelpFile(writeHelpFile(compiled.contents));
  EXPECT_TRUE(read.ok());
  return read.file;
}

// A symbol without a number gets the previous one plus 1, and the first gets 3: A is 3, B is set
// to 7, so C is 8 and D on the next topic line is 9. An "=" with nothing after it gives 0. The
// count goes on from the last number given, not the highest: after I=3, J is 4 although H is
// already 13.
TEST(HelpCompiler, NumbersSymbolsInSourceOrder) {
  auto result = compileHelpSource(
      ".topic A, B=7 , C\n.TOPIC D\n. \tTopic E=\n.topic F=12 G\nx\n.topic H\n.topic I=3\n.topic J\n");
  ASSERT_TRUE(result.ok);
  const std::map<std::string, int> expected{{"A", 3}, {"B", 7}, {"C", 8}, {"D", 9}, {"E", 0},
                                            {"F", 12}, {"H", 13}, {"I", 3}, {"J", 4}};
  EXPECT_EQ(result.symbols, expected);  // "G" after a symbol without a comma is ignored
  // The highest number is 13, yet the table has 20 entries, so its size does not tell which
  // numbers have a topic.
  EXPECT_EQ(result.contents.indexTopic.size(), 20u);
  // A, then I with the same number: the later topic wins.
  EXPECT_EQ(result.contents.indexTopic[3], 5);
}

// The source mixes a wrapping paragraph, a blank line, a verbatim line and a reference, so a stray
// carriage return or an extra line feed in any of them would change the bytes.
TEST(HelpCompiler, LineEndingsAndEndMarks) {
  const std::string lf = ".topic T=0\nOne\ntwo\n\n {x}\n";
  const auto expected = writeHelpFile(compileHelpSource(lf).contents);
  // The literal is split after \x1A because the "a" of "after" is a hex digit and would be read as
  // part of the escape. The text behind that byte must leave no trace in the result.
  for (const std::string& variant :
       {std::string(".topic T=0\r\nOne\r\ntwo\r\n\r\n {x}\r\n"), std::string(".topic T=0\nOne\ntwo\n\n {x}"),
        std::string(".topic T=0\nOne\ntwo\n\n {x}\n\x1A" "after the end mark\n"),
        std::string(".topic T=0\nOne\ntwo\n\n {x}\n\n\n")})
    EXPECT_EQ(writeHelpFile(compileHelpSource(variant).contents), expected) << variant;
}

TEST(HelpCompiler, ParagraphsAndReferences) {
  auto file = compileAndRead(
      ".topic T=0\n"
      "\n"
      "{a} and {b c}, {{not}\n"   // a one-letter reference first on the line, then another
      " verbatim {T} here\n"
      "\tstill verbatim? no: a tab-led line starts a wrapping paragraph\n");
  const auto& topic = file.topic(0);
  ASSERT_EQ(topic.paragraphs.size(), 3u);
  // The blank line is kept as a line feed, while the end of a wrapping line becomes a blank. A
  // blank inside a reference is stored as 0xFF, and "{{" gives one plain brace.
  EXPECT_EQ(topic.paragraphs[0].text, "\na and b\xFF" "c, {not} ");
  EXPECT_TRUE(topic.paragraphs[0].wrap);
  EXPECT_EQ(topic.paragraphs[1].text, " verbatim T here\n");
  EXPECT_FALSE(topic.paragraphs[1].wrap);
  EXPECT_TRUE(topic.paragraphs[2].wrap);
  // Each entry is target, offset and length. Offsets count bytes from 1 through the whole topic,
  // not per paragraph: the first paragraph has 18 bytes and "T" is the 11th byte of the second,
  // hence 29.
  const std::vector<HelpCrossRef> refs{{-1, 2, 1}, {-1, 8, 3}, {0, 18 + 11, 1}};
  EXPECT_EQ(topic.crossRefs, refs);
}

TEST(HelpCompiler, AnEmptyTopicHasNoParagraphs) {
  auto file = compileAndRead(".topic Empty=1\n.topic Next=2\ntext\n");
  EXPECT_TRUE(file.topic(1).paragraphs.empty());
  EXPECT_NE(&file.topic(1), &noHelpTopic());
  EXPECT_EQ(file.topic(2).paragraphs.size(), 1u);
}

TEST(HelpCompiler, ALongLineIsCutWithAWarning) {
  auto result = compileHelpSource(".topic T=0\n" + std::string(300, 'x') + "\n");
  ASSERT_TRUE(result.ok);
  ASSERT_EQ(result.diagnostics.size(), 1u);
  EXPECT_FALSE(result.diagnostics[0].isError);
  EXPECT_EQ(result.diagnostics[0].line, 2);
  // The cut leaves 255 characters, and the blank that stands for the line's end is added after
  // them.
  EXPECT_EQ(result.contents.topics[0].paragraphs[0].text, std::string(255, 'x') + " ");
}

// One failing source, with the line (counted from 1) and the bare message of its last diagnostic;
// the test adds the "Error: f.txt(n): " around it.
struct ErrorCase {
  std::string source;
  int line;
  std::string message;
};

TEST(HelpCompiler, ErrorsStopTheCompiler) {
  // B after A=16379 would get 16380, so the limit holds for counted numbers as well as written
  // ones. The twenty-digit number must reach the same message and not overflow into a small valid
  // one. In "{B}}" the doubled brace does not close the reference.
  const ErrorCase cases[] = {
      {".topic A\n.index B\n", 2, "TOPIC expected"},
      {".topic\n", 1, "Expected topic definition"},
      {".topic A, =3\n", 1, "Expected topic definition"},
      {".topic A=3x\n", 1, "Expected numeric"},
      {".topic A=-3\n", 1, "Expected numeric"},
      {".topic A=16380\n", 1, "Topic id for topic 'A' exceeds limit of 16379"},
      {".topic A=99999999999999999999\n", 1, "Topic id for topic 'A' exceeds limit of 16379"},
      {".topic A=16379, B\n", 1, "Topic id for topic 'B' exceeds limit of 16379"},
      {".topic A\n.topic B, A\n", 2, "Redefinition of A"},
      {".topic A\nsee {B\n", 2, "Unterminated topic reference."},
      {".topic A\nsee {B}} there\n", 2, "Unterminated topic reference."},
      {"; fine\n\ntext first\n.topic A\n", 3, "Text before the first .topic line"},
  };
  for (const auto& c : cases) {
    auto result = compileHelpSource(c.source);
    EXPECT_FALSE(result.ok) << c.source;
    ASSERT_FALSE(result.diagnostics.empty()) << c.source;
    // The error must be the last diagnostic, as nothing is reported once the compiler has stopped.
    const auto& last = result.diagnostics.back();
    EXPECT_TRUE(last.isError) << c.source;
    EXPECT_EQ(formatDiagnostic(last, "f.txt"), "Error: f.txt(" + std::to_string(c.line) + "): " + c.message);
  }
}

// Each line stays below the 255 characters at which it would be cut, so only the paragraph's total
// of 75300 bytes can fail.
TEST(HelpCompiler, AParagraphTooLongForItsSizeFieldIsAnError) {
  std::string source = ".topic T=0\n";
  for (int i = 0; i < 300; ++i) source += std::string(250, 'w') + "\n";  // 300 * 251 bytes
  auto result = compileHelpSource(source);
  EXPECT_FALSE(result.ok);
  ASSERT_FALSE(result.diagnostics.empty());
  EXPECT_EQ(result.diagnostics.back().message, "Paragraph longer than 65535 bytes");
}

}  // namespace
}  // namespace quintava
