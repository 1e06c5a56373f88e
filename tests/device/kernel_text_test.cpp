// The kernel's files are read whole with plain reads: longer than one read, and split into words as
// a stream would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/kernel_text.h"
#include "support/scratch.h"

namespace quintava {
namespace {

class KernelText : public test::ScratchDir {};

TEST_F(KernelText, IsTheWholeFileAcrossReadsAndNothingWhereThereIsNone) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "serial /dev/ttyS " + std::to_string(i) + " 64-111 serial\n";
  ASSERT_GT(text.size(), 4096u * 2);
  test::writeFile(dir_ / "drivers", text);
  EXPECT_EQ(kernelText((dir_ / "drivers").string()), text);
  EXPECT_EQ(kernelText((dir_ / "missing").string()), "");
  EXPECT_EQ(kernelText(dir_.string()), "") << "a folder has no text";
  // What the kernel makes as it is read: this process's own status line, one line.
  const std::string stat = kernelText("/proc/self/stat");
  EXPECT_NE(firstLineOf(stat).find(") "), std::string::npos) << stat;
}

TEST(KernelWords, AreSplitAtBlanksTabsAndLineEnds) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"", {}},
      {" \t\n", {}},
      {"ttyS0\n", {"ttyS0"}},
      {"  quiet\tconsole=ttyS0,115200\n\nroot=/dev/vda  ", {"quiet", "console=ttyS0,115200", "root=/dev/vda"}},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(wordsOf(text), words) << '"' << text << '"';
  EXPECT_EQ(firstLineOf("one two\nthree"), "one two");
  EXPECT_EQ(firstLineOf("no end"), "no end");
}

}  // namespace
}  // namespace quintava
