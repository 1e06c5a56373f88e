// The help compiler as the build runs it: files in, files out, diagnostics and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "compiler_path.h"
#include "fixture_dir.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class HelpCompilerTool : public quintava::test::ScratchDir {
 protected:

  // Runs the compiler; stderr lands in errors_.
  int run(const std::string& arguments) {
    const auto errorFile = dir_ / "stderr";
    // Single quotes keep spaces in the paths from splitting them, so none of the paths may hold a
    // single quote itself. The arguments go in as they are, and the caller quotes them; only
    // stderr is redirected, into a file that each run overwrites.
    const std::string command =
        std::string("'") + quintava::test::kHelpCompiler + "' " + arguments + " 2>'" + errorFile.string() + "'";
    int status = std::system(command.c_str());
    errors_ = slurp(errorFile);
    // WEXITSTATUS has a meaning only after a normal exit; otherwise the result is -1, which
    // matches none of the statuses expected here.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string fixture(const std::string& name) const {
    return std::string("'") + quintava::test::kHelpFixtureDir + "/" + name + "'";
  }

  std::string errors_;
};

TEST_F(HelpCompilerTool, WritesTheHelpFileAndTheSymbolFile) {
  for (const std::string name : {"simple", "crossref", "contexts", "layout"}) {
    const auto hlp = dir_ / (name + ".hlp");
    const auto h = dir_ / (name + ".h");
    ASSERT_EQ(run(fixture(name + ".txt") + " '" + hlp.string() + "' '" + h.string() + "'"), 0) << errors_;
    // Compared byte for byte with the stored outputs, so a change in what the compiler writes for
    // these sources needs new fixture files too.
    EXPECT_EQ(slurp(hlp), slurp(std::string(quintava::test::kHelpFixtureDir) + "/" + name + ".hlp")) << name;
    EXPECT_EQ(slurp(h), slurp(std::string(quintava::test::kHelpFixtureDir) + "/" + name + ".h")) << name;
  }
  EXPECT_EQ(errors_, "");  // layout, the last one, has nothing to warn about
}

TEST_F(HelpCompilerTool, WarningsKeepStatusZero) {
  EXPECT_EQ(run(fixture("crossref.txt") + " '" + (dir_ / "c.hlp").string() + "'"), 0);
  // The message names the source without its folder, although the compiler was given the folder in
  // the path.
  EXPECT_EQ(errors_, "Warning: crossref.txt(4): Unresolved forward reference \"Missing\"\n");
  EXPECT_TRUE(fs::exists(dir_ / "c.hlp"));
}

TEST_F(HelpCompilerTool, AnErrorLeavesTheEarlierOutputAlone) {
  const auto source = dir_ / "bad.txt";
  std::ofstream(source) << ".topic A=1\ntext\n.topic A\n";
  const auto out = dir_ / "bad.hlp";
  std::ofstream(out) << "earlier";
  EXPECT_EQ(run("'" + source.string() + "' '" + out.string() + "'"), 1);
  EXPECT_EQ(errors_, "Error: bad.txt(3): Redefinition of A\n");
  EXPECT_EQ(slurp(out), "earlier");
  // The three are bad.txt, bad.hlp and the stderr file that run() writes.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);  // no stray temporary
}

TEST_F(HelpCompilerTool, RefusesWrongUseAndMissingFiles) {
  // Wrong use gives 2, while a source that cannot be read or an output that cannot be written
  // gives 1.
  EXPECT_EQ(run(""), 2);
  EXPECT_NE(errors_.find("usage:"), std::string::npos);
  EXPECT_EQ(run("'" + (dir_ / "none.txt").string() + "' '" + (dir_ / "x.hlp").string() + "'"), 1);
  EXPECT_FALSE(fs::exists(dir_ / "x.hlp"));
  EXPECT_EQ(run(fixture("simple.txt") + " '" + (dir_ / "no" / "such" / "dir.hlp").string() + "'"), 1);
  EXPECT_NE(errors_.find("cannot write"), std::string::npos);
}

}  // namespace
