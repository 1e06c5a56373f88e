// The help-file reader against the fixtures, and against every way a file can be broken.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch.h"
#include "help/help_file.h"
#include "help/help_file_io.h"
#include "help_fixtures.h"

namespace quintava {
namespace {

using test::fromNotation;
using test::readFixture;

// Checks that readHelpFile turns fixture bytes into the expected topics, and that cut or altered
// bytes give a particular error or a file without topics. Tests on whole fixtures go through
// load(); the others change the raw bytes from readFixture first and look at the result. A context
// without a topic yields the one shared noHelpTopic() object, so tests compare addresses to
// recognise it. The last tests add the file system, where the process's environment and current
// directory decide which file is found.
HelpFile load(const std::string& name) {
  auto result = readHelpFile(readFixture(name));
  // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot stand in
  // a function that returns one. A failed read therefore still hands result.file to the caller.
  EXPECT_TRUE(result.ok()) << name;
  return result.file;
}

// Reference offsets count from 1 through the text of the whole topic, not of one paragraph. In
// contexts.hlp, context 0, the first two paragraphs take 20 and 102 bytes and "\nSee the " takes
// 9, so "File~menu" starts at 132.
struct TopicCase {
  const char* file;
  int context;
  std::vector<HelpParagraph> paragraphs;
  std::vector<HelpCrossRef> refs;
};

class FixtureTopics : public testing::TestWithParam<TopicCase> {};

TEST_P(FixtureTopics, DecodeAsDescribed) {
  const auto& c = GetParam();
  auto file = load(c.file);
  EXPECT_EQ(file.format(), HelpFormat::Wide32);
  const auto& topic = file.topic(c.context);
  // Fatal, because the loop below uses one index for both lists.
  ASSERT_EQ(topic.paragraphs.size(), c.paragraphs.size());
  for (std::size_t i = 0; i < c.paragraphs.size(); ++i) {
    // Table texts are written in the fixtures' notation, <TAB> for example, and have to be
    // converted before they can equal the decoded text.
    EXPECT_EQ(topic.paragraphs[i].text, fromNotation(c.paragraphs[i].text)) << "paragraph " << i;
    EXPECT_EQ(topic.paragraphs[i].wrap, c.paragraphs[i].wrap) << "paragraph " << i;
  }
  EXPECT_EQ(topic.crossRefs, c.refs);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FixtureTopics,
    testing::Values(
        TopicCase{"simple.hlp", 3, {{" Hello\n", false}, {"Wrapped text here. ", true}}, {}},
        TopicCase{"crossref.hlp", 1,
                  {{"See Details or the next~page. Braces: { and a:b}c. ", true}},
                  {{2, 5, 7}, {2, 20, 9}, {-1, 45, 5}}},
        TopicCase{"crossref.hlp", 2, {{" Back to Intro.\n", false}}, {{1, 10, 5}}},
        TopicCase{"contexts.hlp", 0,
                  {{" Overview\n ========\n", false},
                   {"This topic has context 0, the number an application passes when it has no "
                    "more specific help context. ",
                    true},
                   {"\nSee the File~menu or EditMenu. ", true}},
                  {{3, 132, 9}, {12, 145, 8}}},
        TopicCase{"contexts.hlp", 4,
                  {{" File menu\n", false},
                   {"One topic, three symbols: FileMenu is 3, FileOpen is 4, FileSave is 5. ", true},
                   {"\n  Open   opens a file\n  Save   saves it\n", false}},
                  {}},
        TopicCase{"contexts.hlp", 12,
                  {{" Edit menu\n", false}, {"Numbers 6 to 11 have no topic. Back to NoContext. ", true}},
                  {{0, 51, 9}}},
        TopicCase{"contexts.hlp", 13,
                  {{" Copy\n", false}, {"EditCopy follows EditMenu, so it is 13. ", true}}, {}},
        TopicCase{"layout.hlp", 7,
                  {{"Flush-left lines are joined into one wrapping paragraph. ", true},
                   {"  An indented line starts a verbatim paragraph\n  that keeps its line breaks.\n", false},
                   {"Flush left again: a new wrapping paragraph. <TAB>A tab-led line is not indented: it "
                    "wraps. ",
                    true},
                   {"\n\nTwo blank lines above become two line feeds. ", true},
                   {"   \n", false},
                   {"The line of three spaces above is a verbatim line. "
                    "Averyveryveryverylongwordthatcannotfitonalineatall is cut hard. ",
                    true}},
                  {}}));

TEST(HelpReader, IndexOfContextsFixture) {
  auto file = load("contexts.hlp");
  // Entries are the file positions of topic records, with -1 for a context that has none. Position
  // 12 is the first byte after the header; contexts 3 to 5 repeat 224 because they share a record.
  std::vector<std::int32_t> expected(20, -1);
  expected[0] = 12;
  expected[3] = expected[4] = expected[5] = 224;
  expected[12] = 387;
  expected[13] = 491;
  EXPECT_EQ(file.index(), expected);
  EXPECT_EQ(file.topicCount(), 4u);  // the three symbols of one topic share one record
  EXPECT_EQ(&file.topic(3), &file.topic(5));
}

TEST(HelpReader, ContextsWithoutTopicGiveNoHelp) {
  auto file = load("contexts.hlp");
  // Contexts up to 19 lie inside the 20-entry index but hold -1, and 20 is the first one past its
  // end. The extreme values catch narrowing: -65536 cut to 16 bits, or 1 << 40 cut to 32, would
  // become 0, which does have a topic.
  for (std::int64_t context : {-1LL, -65536LL, 1LL, 2LL, 6LL, 11LL, 14LL, 19LL, 20LL, 65535LL, 1LL << 40})
    EXPECT_EQ(&file.topic(context), &noHelpTopic()) << context;
  ASSERT_EQ(noHelpTopic().paragraphs.size(), 1u);
  EXPECT_EQ(noHelpTopic().paragraphs[0].text, "\n No help available in this context.");
  EXPECT_FALSE(noHelpTopic().paragraphs[0].wrap);
}

TEST(HelpReader, BothWidthsOfTheDemoDecodeToTheSameTopics) {
  auto wide = load("demo32.hlp");
  auto narrow = load("demo16.hlp");
  EXPECT_EQ(wide.format(), HelpFormat::Wide32);
  EXPECT_EQ(narrow.format(), HelpFormat::Narrow16);
  EXPECT_EQ(wide.topicCount(), 39u);
  EXPECT_EQ(narrow.topicCount(), 39u);
  // The loop is bounded by the wide index alone, so equal sizes are what make it cover the narrow
  // one too.
  ASSERT_EQ(wide.index().size(), narrow.index().size());
  std::size_t refs = 0;
  for (std::size_t context = 0; context < wide.index().size(); ++context) {
    EXPECT_EQ(wide.topic(context), narrow.topic(context)) << "context " << context;
    refs += wide.topic(context).crossRefs.size();
  }
  EXPECT_GT(refs, 0u);  // the comparison covered cross references too
}

// ---- Broken files ----

void putI32(std::string& bytes, std::size_t at, std::int32_t value) {
  // Shifting the unsigned form gives two's complement bytes, low byte first: -5 is written as FB
  // FF FF FF. The string must already reach at + 4, since indexing does not grow it.
  auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(bits >> (8 * i));
}

TEST(HelpReader, EveryTruncationIsAnErrorOrAnEmptyIndexNeverACrash) {
  for (const char* name : {"simple.hlp", "crossref.hlp", "contexts.hlp"}) {
    const auto whole = readFixture(name);
    for (std::size_t size = 0; size < whole.size(); ++size) {
      auto result = readHelpFile(std::string_view(whole).substr(0, size));
      if (size < kHelpHeaderSize) {
        // Too short to be a help file: read as one with no topics at all.
        ASSERT_TRUE(result.ok()) << name << " cut to " << size;
        EXPECT_EQ(&result.file.topic(0), &noHelpTopic());
        EXPECT_TRUE(result.file.index().empty());
      } else {
        // The index comes last, so any cut loses at least its closing byte.
        EXPECT_EQ(result.error, HelpFileError::BadIndex) << name << " cut to " << size;
      }
    }
  }
}

// One overwrite in place: the file keeps its length, so the other offsets stay valid. A zero byte
// has to be given as std::string(1, '\0'), because a literal "\0" converts to an empty string and
// would change nothing.
struct DamageCase {
  const char* what;
  const char* file;
  std::size_t at;       // byte offset of the change
  std::string bytes;    // what is written there
  HelpFileError error;  // expected outcome
};

std::string le(std::int32_t value) {
  std::string bytes(4, '\0');
  putI32(bytes, 0, value);
  return bytes;
}

std::string le16(std::uint16_t value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DamageCase. Without it, a parameter would be printed as a dump of the struct's raw bytes.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.what; }

class DamagedFile : public testing::TestWithParam<DamageCase> {};

// The exact error matters, not just the refusal. For example, the second paragraph's size is
// raised from 19 to 25: its text starts at 0x30 and would now end at 0x49, swallowing the
// reference count, the closing byte and the first byte of the index. That must be BadTopic.
TEST_P(DamagedFile, IsRefused) {
  const auto& c = GetParam();
  auto bytes = readFixture(c.file);
  // Guards the table itself: replace() would lengthen the string if a change ran over the end, and
  // the case would then test a different kind of damage.
  ASSERT_LE(c.at + c.bytes.size(), bytes.size());
  bytes.replace(c.at, c.bytes.size(), c.bytes);
  auto result = readHelpFile(bytes);
  EXPECT_EQ(result.error, c.error) << c.what;
}

// Offsets in simple.hlp: index at 0x48 (count at 0x55, entry 3 at 0x63); topic at 12 with its
// paragraph count at 0x19, sizes at 0x1D and 0x2A, reference count at 0x43 and ']' at 0x47.
// In crossref.hlp the first reference (target, offset, length) is at 0x5A.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedFile,
    testing::Values(
        DamageCase{"index position negative", "simple.hlp", 8, le(-1), HelpFileError::BadIndex},
        DamageCase{"index position huge", "simple.hlp", 8, le(0x7FFFFFFF), HelpFileError::BadIndex},
        DamageCase{"index position just past the end", "simple.hlp", 8, le(128), HelpFileError::BadIndex},
        DamageCase{"index position on a topic", "simple.hlp", 8, le(12), HelpFileError::BadIndex},
        DamageCase{"index class name", "simple.hlp", 0x4B, "THelpTopic", HelpFileError::BadIndex},
        DamageCase{"index null pointer tag", "simple.hlp", 0x48, std::string(1, '\0'), HelpFileError::BadIndex},
        DamageCase{"index count past the end", "simple.hlp", 0x55, le16(11), HelpFileError::BadIndex},
        DamageCase{"index count huge", "simple.hlp", 0x55, le16(0xFFFF), HelpFileError::BadIndex},
        DamageCase{"index class name length", "simple.hlp", 0x4A, "\x7F", HelpFileError::BadIndex},
        DamageCase{"entry past the end", "simple.hlp", 0x63, le(0x7FFFFFFF), HelpFileError::BadTopic},
        DamageCase{"entry into the index", "simple.hlp", 0x63, le(0x48), HelpFileError::BadTopic},
        DamageCase{"entry inside the topic", "simple.hlp", 0x63, le(13), HelpFileError::BadTopic},
        DamageCase{"topic class name", "simple.hlp", 0x0F, "THelpIndex", HelpFileError::BadTopic},
        DamageCase{"topic back-reference tag", "simple.hlp", 0x0C, "\x01", HelpFileError::BadTopic},
        DamageCase{"paragraph count huge", "simple.hlp", 0x19, le(0x7FFFFFFF), HelpFileError::BadTopic},
        DamageCase{"paragraph count negative", "simple.hlp", 0x19, le(-2), HelpFileError::BadTopic},
        DamageCase{"paragraph size past the end", "simple.hlp", 0x2A, le16(0xFFFF), HelpFileError::BadTopic},
        DamageCase{"paragraph size into the next record", "simple.hlp", 0x2A, le16(19 + 6), HelpFileError::BadTopic},
        DamageCase{"reference count huge", "simple.hlp", 0x43, le(0x7FFFFFFF), HelpFileError::BadTopic},
        DamageCase{"reference count negative", "simple.hlp", 0x43, le(-1), HelpFileError::BadTopic},
        DamageCase{"closing byte", "simple.hlp", 0x47, "?", HelpFileError::BadTopic},
        DamageCase{"reference offset 0", "crossref.hlp", 0x5E, le(0), HelpFileError::BadTopic},
        DamageCase{"reference offset negative", "crossref.hlp", 0x5E, le(-7), HelpFileError::BadTopic},
        DamageCase{"reference past the text", "crossref.hlp", 0x5E, le(50), HelpFileError::BadTopic},
        DamageCase{"reference offset huge", "crossref.hlp", 0x5E, le(0x7FFFFFFF), HelpFileError::BadTopic}),
    [](const testing::TestParamInfo<DamageCase>& row_info) {
      std::string name;
      // Test names may hold only letters, digits and underscores, so "index position huge" becomes
      // index_position_huge. Labels must still differ after this, as duplicate names are rejected.
      // The cast keeps a negative char out of isalnum, where it is undefined.
      for (const char* p = row_info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// Zero and negative entries are valid ways to say "no topic", unlike the positive but wrong
// positions in the damage table, which refuse the file. Entries are 4 bytes apart, so context 4
// follows context 3 at 0x67.
TEST(HelpReader, NonPositiveEntriesMeanNoTopic) {
  auto bytes = readFixture("simple.hlp");
  putI32(bytes, 0x63, 0);  // context 3
  putI32(bytes, 0x67, -5);  // context 4
  auto result = readHelpFile(bytes);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(&result.file.topic(3), &noHelpTopic());
  EXPECT_EQ(&result.file.topic(4), &noHelpTopic());
}

// Contexts 0 and 3 both have topics in the intact fixture, so getting no help for them shows that
// the signature alone decides. The read still counts as ok, just like a file shorter than the
// header.
TEST(HelpReader, WithoutTheSignatureEveryContextHasNoHelp) {
  auto bytes = readFixture("contexts.hlp");
  bytes[0] = 'X';
  auto result = readHelpFile(bytes);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(&result.file.topic(0), &noHelpTopic());
  EXPECT_EQ(&result.file.topic(3), &noHelpTopic());
}

TEST(HelpReader, RefusesAFileOverTheSizeLimit) {
  std::string bytes = readFixture("simple.hlp");
  // The added bytes are zeros after an otherwise intact file, so its size is the only reason to
  // refuse it.
  bytes.resize(kMaxHelpFileSize + 1);
  EXPECT_EQ(readHelpFile(bytes).error, HelpFileError::TooLarge);
}

// ---- Finding and opening the file ----

class HelpFileOnDisk : public quintava::test::ScratchDir {
 protected:
  // The current directory belongs to the whole process. TearDown restores it even when a fatal
  // assertion ends the test early, so later tests do not start in this test's scratch directory.
  void SetUp() override { saved_ = std::filesystem::current_path(); }
  void TearDown() override { std::filesystem::current_path(saved_); }
  void write(const std::filesystem::path& path, const std::string& bytes) { quintava::test::writeFile(path, bytes); }
  std::filesystem::path saved_;
};

TEST_F(HelpFileOnDisk, OpensAndRefuses) {
  write(dir_ / "good.hlp", readFixture("crossref.hlp"));
  auto good = openHelpFile(dir_ / "good.hlp");
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(good.file.topic(2).crossRefs.size(), 1u);

  EXPECT_EQ(openHelpFile(dir_ / "missing.hlp").error, HelpFileError::CannotOpen);
  EXPECT_EQ(openHelpFile(dir_).error, HelpFileError::CannotOpen);  // a directory

  std::filesystem::path big = dir_ / "big.hlp";
  write(big, readFixture("simple.hlp"));
  std::filesystem::resize_file(big, kMaxHelpFileSize + 1);
  EXPECT_EQ(openHelpFile(big).error, HelpFileError::TooLarge);

  // The header survives and the index starts at 72, so 100 bytes end just after the first byte of
  // entry 3. That is a broken index, not a file too short to have topics.
  write(dir_ / "cut.hlp", readFixture("simple.hlp").substr(0, 100));
  EXPECT_EQ(openHelpFile(dir_ / "cut.hlp").error, HelpFileError::BadIndex);
}

// The variable is cleared first because a set value replaces the whole candidate list, as the
// later check shows. It is cleared again before the real search, which would otherwise look for
// /elsewhere/my.hlp and miss the file written to the current directory.
TEST_F(HelpFileOnDisk, TheCurrentDirectoryComesFirst) {
  ::unsetenv("QUINTAVA_HELP");
  auto candidates = helpFileCandidates("/opt/quintava/bin");
  ASSERT_EQ(candidates.size(), 4u);
  EXPECT_EQ(candidates[0], std::filesystem::path("quintava.hlp"));
  EXPECT_EQ(candidates[1], std::filesystem::path("/opt/quintava/bin/quintava.hlp"));
  // An installation moved to another prefix finds its own help, not the configured one.
  EXPECT_EQ(candidates[2], std::filesystem::path("/opt/quintava/share/quintava/quintava.hlp"));
  // Only the name and absoluteness are checked, since the configured directory can differ between
  // builds.
  EXPECT_EQ(candidates[3].filename(), "quintava.hlp");
  EXPECT_TRUE(candidates[3].is_absolute());
  EXPECT_EQ(helpFileShownName(), "quintava.hlp");
  ::setenv("QUINTAVA_HELP", "/elsewhere/my.hlp", 1);
  EXPECT_EQ(helpFileCandidates("/opt/quintava/bin"), std::vector<std::filesystem::path>{"/elsewhere/my.hlp"});
  EXPECT_EQ(helpFileShownName(), "/elsewhere/my.hlp");  // a missing file is named as the user named it
  ::unsetenv("QUINTAVA_HELP");

  std::filesystem::current_path(dir_);
  write(dir_ / kHelpFileName, readFixture("contexts.hlp"));
  auto found = openProgramHelpFile();
  ASSERT_TRUE(found.ok());
  // The no-help topic has a single paragraph, so a count of two shows that a real topic was read.
  EXPECT_EQ(found.file.topic(13).paragraphs.size(), 2u);  // the copy in the current directory
}

}  // namespace
}  // namespace quintava
