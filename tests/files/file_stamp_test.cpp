// Whether a save asks before replacing: never for the file just loaded or saved as it still is, always
// for another file or for that file changed on disk since.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "files/file_stamp.h"
#include "support/scratch.h"

namespace quintava {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

TEST(FileStamp, OnlyTheOwnFileAsItWasSavesBackWithoutAsking) {
  const struct {
    const char* name;
    // What happens on disk after own.dat was loaded; returns the name then saved to.
    std::function<std::string(const fs::path& dir)> meanwhile;
    bool asks;
  } cases[] = {
      {"the same file", [](const fs::path& d) { return (d / "own.dat").string(); }, false},
      {"a link to it", [](const fs::path& d) {
         fs::create_symlink(d / "own.dat", d / "link.dat");
         return (d / "link.dat").string();
       }, false},
      {"another name", [](const fs::path& d) { return (d / "other.dat").string(); }, true},
      {"replaced by a file of the same size and time", [](const fs::path& d) {
         struct stat before {};
         ::stat((d / "own.dat").c_str(), &before);
         writeFile(d / "new.dat", readFile(d / "own.dat"));
         const timespec times[2] = {before.st_atim, before.st_mtim};
         ::utimensat(AT_FDCWD, (d / "new.dat").c_str(), times, 0);
         fs::rename(d / "new.dat", d / "own.dat");
         return (d / "own.dat").string();
       }, true},
      {"renamed to the name saved to", [](const fs::path& d) {
         fs::rename(d / "own.dat", d / "moved.dat");
         fs::rename(d / "other.dat", d / "own.dat");  // the name now means another file
         return (d / "own.dat").string();
       }, true},
      {"touched", [](const fs::path& d) {
         const timespec times[2] = {{0, UTIME_NOW}, {1'000'000'000, 0}};
         ::utimensat(AT_FDCWD, (d / "own.dat").c_str(), times, 0);
         return (d / "own.dat").string();
       }, true},
      {"grown in place", [](const fs::path& d) {
         writeFile(d / "own.dat", readFile(d / "own.dat") + "x");
         return (d / "own.dat").string();
       }, true},
      {"gone", [](const fs::path& d) {
         fs::remove(d / "own.dat");
         return (d / "own.dat").string();
       }, false},  // nothing is replaced
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    writeFile(dir / "own.dat", "a program");
    writeFile(dir / "other.dat", "another program");
    const std::optional<FileStamp> own = fileStampOf((dir / "own.dat").string());
    ASSERT_TRUE(own);
    EXPECT_EQ(replacingAsksFirst(c.meanwhile(dir.path()), own), c.asks);
  }
}

// With no file loaded or saved yet every existing file asks; a folder or a missing name is nothing
// a save replaces.
TEST(FileStamp, WithoutAnOwnFileEveryExistingFileAsks) {
  test::TempDir dir;
  writeFile(dir / "a.dat", "x");
  fs::create_directory(dir / "sub");
  EXPECT_TRUE(replacingAsksFirst((dir / "a.dat").string(), std::nullopt));
  EXPECT_FALSE(replacingAsksFirst((dir / "none.dat").string(), std::nullopt));
  EXPECT_FALSE(replacingAsksFirst((dir / "sub").string(), fileStampOf((dir / "sub").string())));
}

}  // namespace
}  // namespace quintava
