// The Debian package as a distribution would ship it: built with dpkg-buildpackage from a copy of the
// source, its in-process tests passing inside that build, lintian clean, and working when unpacked
// anywhere: the programs, the manual pages, and the help file found from where the program lies.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "quintava_session.h"
#include "spare_pty.h"

namespace quintava::e2e {
namespace {

namespace fs = std::filesystem;

// Runs a shell command; its status, and what it printed in `output`.
int shell(const std::string& command, std::string& output, const fs::path& log) {
  const int status = std::system((command + " >'" + log.string() + "' 2>&1").c_str());
  output = readFile(log);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DebianPackage, BuildsLintianCleanAndWorksUnpacked) {
  TempDir work;
  const fs::path source = work / ("quintava-" + version());
  const fs::path root = work / "root";
  const fs::path log = work / "log";
  std::string out;
  // A packager's tree: the sources, no build folders.
  ASSERT_EQ(shell("mkdir -p '" + source.string() + "' && tar -C '" + QUINTAVA_SOURCE_DIR +
                      "' --exclude='./build*' --exclude=./fuzz/out --exclude=./.git -cf - . | tar -C '" +
                      source.string() + "' -xf -",
                  out, log),
            0)
      << out;
  // The package build runs the in-process tests (dh_auto_test): a failing one fails it.
  ASSERT_EQ(shell("cd '" + source.string() + "' && DEB_BUILD_OPTIONS=\"parallel=$(nproc)\" dpkg-buildpackage -us -uc -b",
                  out, log),
            0)
      << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  EXPECT_NE(out.find("100% tests passed"), std::string::npos) << "the package build ran no tests";
  const fs::path deb = work / ("quintava_" + version() + "_amd64.deb");
  ASSERT_TRUE(fs::exists(deb)) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);

  // lintian: no error and no warning (informational tags are allowed).
  shell("lintian --tag-display-limit 0 '" + (work / ("quintava_" + version() + "_amd64.changes")).string() + "'", out, log);
  EXPECT_EQ(out.find("\nE: "), std::string::npos) << out;
  EXPECT_EQ(out.find("\nW: "), std::string::npos) << out;
  EXPECT_NE(out.rfind("E: ", 0), 0u) << out;
  EXPECT_NE(out.rfind("W: ", 0), 0u) << out;

  ASSERT_EQ(shell("dpkg -x '" + deb.string() + "' '" + root.string() + "'", out, log), 0) << out;
  // The Python module's package beside it, importable from where it unpacks.
  const fs::path pythonDeb = work / ("python3-quintava_" + version() + "_amd64.deb");
  ASSERT_TRUE(fs::exists(pythonDeb)) << out;
  ASSERT_EQ(shell("dpkg -x '" + pythonDeb.string() + "' '" + root.string() + "'", out, log), 0) << out;
  EXPECT_TRUE(fs::exists(root / "usr/lib/python3/dist-packages/quintava.pyi"));
  EXPECT_TRUE(fs::exists(root / "usr/share/doc/python3-quintava/copyright"));
  EXPECT_EQ(shell("PYTHONPATH='" + (root / "usr/lib/python3/dist-packages").string() +
                      "' /usr/bin/python3 -c 'import quintava; print(quintava.__version__, quintava.Program().fingerprint)'",
                  out, log),
            0)
      << out;
  EXPECT_EQ(out, version() + " 7EDBF7CD\n");
  for (const char* file : {"usr/bin/quintava", "usr/bin/quintava-cli", "usr/bin/quintava-sim",
                           "usr/share/quintava/quintava.hlp", "usr/share/doc/quintava/copyright",
                           "usr/share/doc/quintava/changelog.gz", "usr/share/doc/quintava/README.md.gz",
                           "usr/share/bash-completion/completions/quintava-cli"})
    EXPECT_TRUE(fs::exists(root / file)) << file;
  EXPECT_EQ(shell("'" + (root / "usr/bin/quintava").string() + "' --version", out, log), 0);
  EXPECT_EQ(out, "quintava " + version() + " (MIT licence)\n");
  EXPECT_EQ(shell("'" + (root / "usr/bin/quintava-sim").string() + "' --version", out, log), 0);
  EXPECT_EQ(out, "quintava-sim " + version() + " (MIT licence)\n");
  EXPECT_EQ(shell("'" + (root / "usr/bin/quintava-cli").string() + "' --help", out, log), 0);
  EXPECT_NE(out.find("Exit status:"), std::string::npos) << out;
  for (const char* page : {"quintava", "quintava-cli", "quintava-sim"}) {
    EXPECT_EQ(shell("man -l '" + (root / ("usr/share/man/man1/" + std::string(page) + ".1.gz")).string() + "'", out, log), 0)
        << page;
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "FILES",
                                "EXAMPLES", "SEE ALSO"})
      EXPECT_NE(out.find(section), std::string::npos) << page << ": " << section;
  }

  // Unpacked far from where it was configured to live, F1 finds the help beside it, in
  // ../share/quintava.
  TempDir here;
  SparePty line;
  ASSERT_TRUE(line.ok());
  Launch l;
  l.program = (root / "usr/bin/quintava").string();
  l.workDir = here.path();
  l.env = {{"QUINTAVA_COM1", line.path()}};
  writeFile(here / "quintava.cfg", "Serialport: COM1");
  Terminal t(l);
  ASSERT_TRUE(t.waitFor([&] { return t.contains("F10-Quit"); }, 10s)) << t.screen();
  t.pressF(1);
  EXPECT_TRUE(t.waitForText(" Quintava help")) << t.screen();
  EXPECT_FALSE(t.contains("Can't open quintava.hlp !"));
}

}  // namespace
}  // namespace quintava::e2e
