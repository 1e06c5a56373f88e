// The program's own help source: it compiles cleanly, the contents reach every topic, and every
// topic fits the help window without sideways scrolling.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "help/help_compiler.h"
#include "help/help_file.h"
#include "help/help_layout.h"
#include "help_fixtures.h"

namespace quintava {
namespace {

// Compiles the program's own help source and checks the result as a reader would meet it: no
// diagnostics, links between the contents and the topics in both directions, and lines within this
// width. Each test compiles afresh through compileProjectHelp(). The link test also writes and
// rereads the file, while the width test lays out the compiled topics directly.
constexpr int kHelpViewWidth = 46;

HelpCompileResult compileProjectHelp() {
  std::ifstream in(test::kProjectHelpSource, std::ios::binary);
  std::ostringstream source;
  source << in.rdbuf();
  // A source that cannot be opened leaves the stream empty, so this also reports a missing file.
  EXPECT_FALSE(source.str().empty());
  return compileHelpSource(source.str());
}

TEST(ProjectHelp, CompilesWithoutDiagnostics) {
  auto result = compileProjectHelp();
  ASSERT_TRUE(result.ok);
  for (const auto& d : result.diagnostics) ADD_FAILURE() << formatDiagnostic(d, "quintava.txt");
}

TEST(ProjectHelp, TheContentsLeadToEveryTopicAndEveryTopicBack) {
  auto compiled = compileProjectHelp();
  ASSERT_TRUE(compiled.ok);
  auto read = readHelpFile(writeHelpFile(compiled.contents));
  ASSERT_TRUE(read.ok());
  const auto& file = read.file;
  ASSERT_NE(&file.topic(0), &noHelpTopic());

  std::set<int> fromContents;
  for (const auto& ref : file.topic(0).crossRefs) fromContents.insert(ref.target);
  for (const auto& [symbol, context] : compiled.symbols) {
    if (context == 0) continue;
    // Compared by number: symbols sharing one topic must each be listed in the contents.
    EXPECT_EQ(fromContents.count(context), 1u) << symbol << " is not listed in the contents";
    bool leadsBack = false;
    for (const auto& ref : file.topic(context).crossRefs) {
      EXPECT_NE(&file.topic(ref.target), &noHelpTopic()) << symbol << " refers to a missing topic";
      leadsBack = leadsBack || ref.target == 0;
    }
    EXPECT_TRUE(leadsBack) << symbol << " has no way back to the contents";
  }
}

TEST(ProjectHelp, EveryTopicFitsTheWindowWidth) {
  auto compiled = compileProjectHelp();
  ASSERT_TRUE(compiled.ok);
  for (const auto& [symbol, context] : compiled.symbols) {
    // indexTopic maps a context to a position in topics. The cast relies on each symbol having a
    // topic, as a negative position would become a huge index.
    const auto& topic = compiled.contents.topics[static_cast<std::size_t>(compiled.contents.indexTopic[context])];
    auto layout = layoutTopic(topic, kHelpViewWidth);
    EXPECT_LE(layout.widestLine, kHelpViewWidth) << symbol;
    // Repeats the check line by line so that a failure shows the offending text.
    for (const auto& line : layout.lines)
      EXPECT_LE(line.width, kHelpViewWidth) << symbol << ": " << line.bytes;
  }
}

}  // namespace
}  // namespace quintava
