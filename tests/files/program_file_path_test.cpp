// Which file a name typed in the Save or Load dialog means.
#include "files/program_file_path.h"

#include <gtest/gtest.h>

namespace quintava {
namespace {

// Blanks around the name are dropped, and ".dat" is added only if the last path component has no
// extension: the dot in "my.dir/prog" does not count.
TEST(ProgramFilePath, TypedNames) {
  const struct {
    std::string typed, expected;
  } cases[] = {
      {"prog", "/work/dir/prog.dat"},
      {"prog.dat", "/work/dir/prog.dat"},
      {"prog.txt", "/work/dir/prog.txt"},
      {"  prog  ", "/work/dir/prog.dat"},
      {"sub/prog", "/work/dir/sub/prog.dat"},
      {"my.dir/prog", "/work/dir/my.dir/prog.dat"},
      {"/abs/prog", "/abs/prog.dat"},
  };
  for (const auto& c : cases) EXPECT_EQ(programFilePath("/work/dir/", c.typed), c.expected) << c.typed;
  // The directory works with or without its closing slash.
  EXPECT_EQ(programFilePath("/work/dir", "p"), "/work/dir/p.dat");
  EXPECT_FALSE(programFilePath("/work/dir/", ""));
  EXPECT_FALSE(programFilePath("/work/dir/", "   "));
  // A name ending in a slash leaves no file name to use.
  EXPECT_FALSE(programFilePath("/work/dir/", "sub/"));
}

}  // namespace
}  // namespace quintava
