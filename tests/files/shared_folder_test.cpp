// Every file the program reads or writes, met as a second user in a shared folder would plant it:
// a link of another user in a sticky world-writable folder is never followed, a FIFO or device under
// a file's name never blocks and is never taken for a file, a link loop is an error, and a replaced
// file does not pass on setuid or setgid.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <map>
#include <vector>

#include "files/durable_file.h"
#include "files/locked_append.h"
#include "files/port_config_file.h"
#include "files/program_file_io.h"
#include "files/safe_open.h"
#include "files/settings_file.h"
#include "files/unsaved_rescue.h"
#include "files/unique_fd.h"
#include "support/scratch.h"

namespace quintava {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

constexpr uid_t kOtherUser = 65534;  // nobody

// A sticky world-writable folder (as /tmp) with a victim file outside it that another user's links
// point at. Runs as root, so a link of "another user" is one chowned to nobody.
class SharedFolder : public test::ScratchDir {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
    // A FIFO that blocked an open would hang the test: it fails instead.
    ::alarm(20);
    fs::create_directory(shared_);
    ASSERT_EQ(::chmod(shared_.c_str(), 01777), 0);
    writeFile(victim_, "victim's own bytes");
  }
  void TearDown() override { ::alarm(0); }
  // A symbolic link at `name` in the shared folder to `target`, owned by `owner`.
  fs::path plant(const std::string& name, const fs::path& target, uid_t owner = kOtherUser) {
    const fs::path link = shared_ / name;
    fs::create_symlink(target, link);
    EXPECT_EQ(::lchown(link.c_str(), owner, owner), 0);
    return link;
  }
  const fs::path shared_ = dir_ / "shared";
  const fs::path victim_ = dir_ / "victim";
};

TEST_F(SharedFolder, AnotherUsersLinkIsNeitherReadNorWrittenThrough) {
  writeFile(victim_, std::string("\x01\x01\x01\x01\x01", 5));
  const std::string bytes = readFile(victim_);
  const std::string settings = plant(kSettingsFileName, victim_).string();
  const std::string port = plant(kPortConfigFileName, victim_).string();
  const std::string program = plant("prog.dat", victim_).string();

  EXPECT_FALSE(readSettingsFile(settings).has_value());
  EXPECT_EQ(writeSettingsFile(settings, DeviceSettings{}).error(), kForeignLink);
  EXPECT_EQ(readPortConfigFile(port, 4).error, kForeignLink);
  EXPECT_EQ(writePortConfigFile(port, 1).error(), kForeignLink);
  StepProgram p;
  initStepProgram(p);
  EXPECT_EQ(loadProgramFrom(program, p).error(), kForeignLink);
  EXPECT_EQ(saveProgramTo(program, p).error(), kForeignLink);
  EXPECT_EQ(openRegularFileForAppending(plant("trace", victim_).string(), 0644).error(), kForeignLink);
  EXPECT_EQ(openRegularFileForAppending(plant("run.log", victim_).string(), 0644, Appended::Log).error(),
            kForeignLink);

  EXPECT_EQ(readFile(victim_), bytes) << "the victim's file was changed";
  for (const std::string& link : {settings, port, program}) EXPECT_TRUE(fs::is_symlink(link)) << link;
}

// Where the kernel follows a link, so does the program: the user's own link, one of the folder's
// owner, and any link in a folder that is not both sticky and world-writable.
TEST_F(SharedFolder, LinksTheKernelWouldFollowAreFollowed) {
  struct Case { const char* name; uid_t owner; uid_t folderOwner; mode_t folderMode; };
  const Case cases[] = {
      {"own", 0, kOtherUser, 01777},
      {"folder-owner", kOtherUser, kOtherUser, 01777},
      {"not-sticky", kOtherUser, 0, 0777},
      {"not-world-writable", kOtherUser, 0, 01755},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(::chown(shared_.c_str(), c.folderOwner, c.folderOwner), 0);
    ASSERT_EQ(::chmod(shared_.c_str(), c.folderMode), 0);
    const fs::path link = plant(c.name, victim_, c.owner);
    EXPECT_TRUE(replaceFileContents(link.string(), c.name)) << c.name;
    EXPECT_EQ(readFile(victim_), c.name);
    EXPECT_TRUE(fs::is_symlink(link));
  }
}

// fs.protected_symlinks at `value` for as long as this lives, where the test may set it (root, a
// writable /proc/sys); runs of this test at the same time take turns through a lock file, and the
// setting found is put back.
class ProtectedSymlinks {
 public:
  explicit ProtectedSymlinks(int value) : value_(value) {
    lock_.reset(::open("/tmp/quintava-test-protected-symlinks.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (!lock_ || ::flock(lock_.get(), LOCK_EX) != 0) return;
    found_ = setting();
    held_ = found_ == value || (found_ >= 0 && set(value));
  }
  ~ProtectedSymlinks() {
    if (held_ && found_ != value_) set(found_);
  }
  ProtectedSymlinks(const ProtectedSymlinks&) = delete;
  ProtectedSymlinks& operator=(const ProtectedSymlinks&) = delete;
  bool held() const { return held_; }

 private:
  static constexpr const char* kPath = "/proc/sys/fs/protected_symlinks";
  static int setting() {
    const std::string text = readFile(kPath);
    return text.empty() ? -1 : text[0] - '0';
  }
  static bool set(int value) {
    UniqueFd f(::open(kPath, O_WRONLY | O_CLOEXEC));
    const char digit = static_cast<char>('0' + value);
    return f && ::write(f.get(), &digit, 1) == 1 && setting() == value;
  }
  int value_;
  int found_ = -1;
  bool held_ = false;
  UniqueFd lock_;
};

// Each file the programs open, attempted at a name: 0 when it went through, else the reason.
struct Opener {
  const char* what;
  const char* file;  // its name in a folder
  bool writes;
  std::function<int(const std::string& path)> attempt;
};

const std::vector<Opener>& openers() {
  static const std::vector<Opener> all = {
      {"load", "prog.dat", false,
       [](const std::string& path) {
         StepProgram p;
         initStepProgram(p);
         return loadProgramFrom(path, p).error();
       }},
      // F2, import -o and read OUT
      {"save", "prog.dat", true,
       [](const std::string& path) {
         StepProgram p;
         initStepProgram(p);
         return saveProgramTo(path, p).error();
       }},
      {"settings read", kSettingsFileName, false,
       [](const std::string& path) {
         std::string problem;
         return readSettingsFileStrictly(path, problem).error();
       }},
      {"settings write", kSettingsFileName, true,
       [](const std::string& path) { return writeSettingsFile(path, DeviceSettings{}).error(); }},
      {"port read", kPortConfigFileName, false,
       [](const std::string& path) { return readPortConfigFile(path, 4).error; }},
      {"port write", kPortConfigFileName, true,
       [](const std::string& path) { return writePortConfigFile(path, 0).error(); }},
      {"trace", "trace", true,
       [](const std::string& path) {
         auto f = openRegularFileForAppending(path, 0644);
         if (!f) return f.error();
         return ::write(f->get(), "traced\n", 7) == 7 ? 0 : errno;
       }},
      {"log", "run.log", true,
       [](const std::string& path) {
         auto f = openRegularFileForAppending(path, 0644, Appended::Log);
         if (!f) return f.error();
         return appendLocked(f->get(), "logged").error();
       }},
  };
  return all;
}

// What stands in a folder, name by name.
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) found[entry.path().filename()] = readFile(entry.path());
  return found;
}

// Another user plants a name in the shared folder for each file the programs open: a symbolic link
// as the last part or as a folder on the way to a folder of yours, a hard link to a file of yours,
// or a file of their own. Nothing of yours or theirs changes, whatever fs.protected_symlinks says:
// another user's symbolic link is not followed, and a file written or appended to is a new one
// that takes the name (the rescue file takes the next free name), or a log that is refused, since
// a new one would take its lines from its name.
TEST_F(SharedFolder, NoPlantedNameOnAnyPartOfTheWayChangesAFileOfYoursOrTheirs) {
  enum class Plant { LastLink, FolderLink, HardLinkToYours, TheirFile };
  const struct {
    const char* name;
    Plant plant;
  } rows[] = {
      {"symbolic link, last part", Plant::LastLink},
      {"symbolic link, folder part", Plant::FolderLink},
      {"hard link to a file of yours", Plant::HardLinkToYours},
      {"a file of theirs", Plant::TheirFile},
  };
  std::vector<Opener> all = openers();
  all.push_back({"rescue", "quintava-unsaved.dat", true, [](const std::string& folder) {
                   StepProgram p;
                   initStepProgram(p);
                   const auto written = rescueProgram(p, {}, folder);
                   return written && written->find("quintava-unsaved-2.dat") != std::string::npos ? 0 : EEXIST;
                 }});
  int n = 0;
  for (const int setting : {0, 1}) {
    const ProtectedSymlinks kernel(setting);
    if (!kernel.held()) {
      std::cout << "fs.protected_symlinks cannot be set to " << setting << " here: not tried\n";
      continue;
    }
    for (const auto& row : rows)
      for (const Opener& o : all) {
        const bool links = row.plant == Plant::LastLink || row.plant == Plant::FolderLink;
        if (!links && !o.writes) continue;  // reading a file someone put there reads it, as asked
        SCOPED_TRACE(std::string(row.name) + ", " + o.what + ", protected_symlinks " + std::to_string(setting));
        const fs::path base = dir_ / std::to_string(++n);
        const fs::path shared = base / "shared", mine = base / "mine", theirs = base / "theirs";
        for (const fs::path& folder : {shared, mine, theirs}) fs::create_directories(folder);
        ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
        writeFile(mine / o.file, "your own bytes");
        writeFile(theirs / o.file, "their own bytes");
        ASSERT_EQ(::chown((theirs / o.file).c_str(), kOtherUser, kOtherUser), 0);
        const bool rescue = std::string(o.what) == "rescue";
        fs::path at = rescue ? shared : shared / o.file;
        switch (row.plant) {
          case Plant::LastLink: fs::create_symlink(mine / o.file, shared / o.file); break;
          case Plant::FolderLink:
            fs::create_symlink(mine, shared / "d");
            at = rescue ? shared / "d" : shared / "d" / o.file;
            break;
          case Plant::HardLinkToYours: fs::create_hard_link(mine / o.file, shared / o.file); break;
          case Plant::TheirFile: fs::create_hard_link(theirs / o.file, shared / o.file); break;
        }
        if (links) {
          const fs::path link = row.plant == Plant::FolderLink ? shared / "d" : shared / o.file;
          ASSERT_EQ(::lchown(link.c_str(), kOtherUser, kOtherUser), 0);
        }
        const auto yours = contentsOf(mine), theirsBefore = contentsOf(theirs);

        const int error = o.attempt(at.string());

        EXPECT_EQ(contentsOf(mine), yours) << "a file of yours was changed or made";
        EXPECT_EQ(contentsOf(theirs), theirsBefore) << "their file was changed";
        if (std::string(o.what) == "log" && !links) {
          EXPECT_EQ(error, kNotOwnFile) << fileErrorText(error);
          EXPECT_EQ(readFile(shared / o.file),
                    row.plant == Plant::HardLinkToYours ? "your own bytes" : "their own bytes")
              << "the log's lines were taken from its name";
        } else if (!links || (rescue && row.plant == Plant::LastLink)) {
          EXPECT_EQ(error, 0) << fileErrorText(error);
        } else if (rescue) {
          EXPECT_NE(error, 0);
        } else {
          EXPECT_EQ(error, kForeignLink) << fileErrorText(error);
        }
        if (std::string(o.what) == "trace" && !links) {
          EXPECT_EQ(readFile(shared / o.file), "traced\n") << "a new trace takes the name";
        }
      }
  }
}

TEST_F(SharedFolder, TheRescueFileIsAlwaysNewAndNeverFollowsALink) {
  // Dangling: following it would make a file outside the folder.
  const fs::path elsewhere = dir_ / "elsewhere.dat";
  plant("quintava-unsaved.dat", elsewhere);
  StepProgram p;
  initStepProgram(p);
  const auto written = rescueProgram(p, {}, shared_.string());
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(*written, (shared_ / "quintava-unsaved-2.dat").string());
  EXPECT_FALSE(fs::exists(elsewhere));
  EXPECT_TRUE(fs::is_regular_file(*written));
  // Even a link of the user's own is a name that is taken.
  fs::create_symlink(victim_, shared_ / "quintava-unsaved-3.dat");
  EXPECT_EQ(*rescueProgram(p, {}, shared_.string()), (shared_ / "quintava-unsaved-4.dat").string());
  EXPECT_EQ(readFile(victim_), "victim's own bytes");
}

TEST_F(SharedFolder, ALinkLoopIsAnErrorAndTheLinksStay) {
  fs::create_symlink("b", shared_ / "a");
  fs::create_symlink("a", shared_ / "b");
  EXPECT_EQ(replaceFileContents((shared_ / "a").string(), "x").error(), ELOOP);
  EXPECT_EQ(fileErrorText(ELOOP), "Too many levels of symbolic links");
  EXPECT_TRUE(fs::is_symlink(shared_ / "a"));
  EXPECT_TRUE(fs::is_symlink(shared_ / "b"));
  EXPECT_FALSE(readSettingsFile((shared_ / "a").string()).has_value());
}

TEST_F(SharedFolder, AReplacedFileKeepsItsModeButNotSetuidOrSetgid) {
  const fs::path file = shared_ / "prog.dat";
  writeFile(file, "old");
  ASSERT_EQ(::chmod(file.c_str(), 06755), 0);
  ASSERT_TRUE(replaceFileContents(file.string(), "new"));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
}

// A FIFO (and a folder, and a device) under each name the program reads: refused at once as no
// regular file, where a plain open would wait for a writer for ever.
TEST_F(SharedFolder, AFifoOrFolderUnderAFilesNameIsNoFileAndNeverBlocks) {
  for (const char* name : {kSettingsFileName, kPortConfigFileName, "prog.dat", "trace"})
    ASSERT_EQ(::mkfifo((shared_ / name).c_str(), 0666), 0) << name;
  const auto at = [&](const char* name) { return (shared_ / name).string(); };
  EXPECT_FALSE(readSettingsFile(at(kSettingsFileName)).has_value());
  EXPECT_EQ(readPortConfigFile(at(kPortConfigFileName), 4).error, kNotRegularFile);
  EXPECT_EQ(readRegularFile(at("prog.dat"), 100).error(), kNotRegularFile);
  EXPECT_EQ(openRegularFileForAppending(at("trace"), 0644).error(), kNotRegularFile);
  EXPECT_EQ(writeSettingsFile(at(kSettingsFileName), DeviceSettings{}).error(), kNotRegularFile);
  EXPECT_EQ(fileErrorText(kNotRegularFile), "Not a regular file");
  fs::create_directory(shared_ / "folder.dat");
  EXPECT_EQ(readRegularFile(at("folder.dat"), 100).error(), EISDIR);
  EXPECT_EQ(readRegularFile("/dev/null", 100).error(), kNotRegularFile);
  EXPECT_TRUE(fs::is_fifo(shared_ / kSettingsFileName)) << "a FIFO stays what it is";
}

}  // namespace
}  // namespace quintava
