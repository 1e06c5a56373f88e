// Bad input from disk for the program-file, settings, port and help readers. Each gives its
// message or its documented value and leaves what it must leave alone; special files are refused
// without waiting on them. Layout details of each format are tested with the format itself.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "support/scratch.h"
#include "files/port_config_file.h"
#include "files/program_file_io.h"
#include "files/settings_file.h"
#include "help/help_file.h"
#include "help/help_file_io.h"
#include "model/step_program.h"

namespace quintava {
namespace {

namespace fs = std::filesystem;

std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

using test::readFile;
using test::writeFile;

// Runs fn in a child process and gives its exit code, or -1 when it has not ended within the
// timeout (a reader stuck on a FIFO or a device); the child is then killed.
int exitCodeWithin(const std::function<int()>& fn, std::chrono::seconds timeout) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(fn());
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

class BadInput : public test::ScratchDir {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir_ / "directory");
  }
};

StepProgram edited() {
  StepProgram p;
  initStepProgram(p);
  p.stepOutputs[5] = 0xA5;
  p.stepDelays[5] = 42;
  p.delayText[5] = "42";
  p.programLength = 9;
  p.currentStep = 4;
  p.programModified = true;
  return p;
}

TEST_F(BadInput, ProgramFilesThatAreNotProgramsChangeNothing) {
  const std::string header = "TarvolindQuintava";
  const struct {
    const char* name;
    std::string path;  // empty: the bytes are written to a file
    std::string bytes;
    int error;
  } cases[] = {
      {"binary bytes", "", randomBytes(4096, 1), kIncorrectContents},
      {"10 MB of binary bytes", "", randomBytes(10u << 20, 2), kIncorrectContents},
      {"10 MB of NUL bytes after the header", "", header + std::string(10u << 20, '\0'), kIncorrectContents},
      {"10 MB token after the header", "", header + " " + std::string(10u << 20, '7'), kIncorrectContents},
      {"header, then binary bytes", "", header + "\r\n" + randomBytes(2000, 3), kIncorrectContents},
      {"empty file", "", "", kIncorrectContents},
      {"missing file", (dir_ / "absent.dat").string(), "", ENOENT},
      {"directory", (dir_ / "directory").string(), "", EISDIR},
      {"FIFO without a writer", (dir_ / "fifo").string(), "", kNotRegularFile},
      {"endless device", "/dev/zero", "", kNotRegularFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = c.path;
    if (path.empty()) {
      path = (dir_ / "bad.dat").string();
      writeFile(path, c.bytes);
    }
    // In a child, so that a reader that waits on the file fails the case instead of hanging.
    const int code = exitCodeWithin([&] {
      StepProgram program = edited();
      const int got = loadProgramFrom(path, program).error();
      if (program != edited()) return 100;
      return got < 0 ? 200 - got : got;  // an exit status of its own for each error
    }, std::chrono::seconds(20));
    ASSERT_NE(code, -1) << "still reading after 20 s";
    ASSERT_NE(code, 100) << "the program changed";
    EXPECT_EQ(code, c.error < 0 ? 200 - c.error : c.error);
  }
}

TEST_F(BadInput, SettingsFilesOfEveryLengthGiveTheirBytesAndMinusOneForTheRest) {
  const fs::path path = dir_ / kSettingsFileName;
  for (std::size_t length = 0; length <= 20; ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    const std::string bytes = randomBytes(length, 100 + static_cast<unsigned>(length));
    writeFile(path, bytes);
    const auto read = readSettingsFile(path.string());
    ASSERT_TRUE(read);
    const std::int16_t got[] = {read->clockMode, read->startSource, read->periodicity, read->speed,
                                read->endState};
    for (std::size_t i = 0; i < kSettingsFileSize; ++i)
      EXPECT_EQ(got[i], i < length ? static_cast<unsigned char>(bytes[i]) : -1) << "setting " << i;
  }
}

TEST_F(BadInput, PortFilesOfEveryLengthAreUsableOnlyWithADigitAtOffsetFifteen) {
  const fs::path path = dir_ / kPortConfigFileName;
  for (std::size_t length = 0; length <= 20; ++length) {
    for (char digit : {'0', '1', '4', '5', 'x'}) {
      SCOPED_TRACE("length " + std::to_string(length) + ", byte at 15 '" + digit + "'");
      std::string bytes = randomBytes(length, 200 + static_cast<unsigned>(length));
      if (length > kPortDigitOffset) bytes[kPortDigitOffset] = digit;
      writeFile(path, bytes);
      const auto read = readPortConfigFile(path.string(), 4);
      const bool digitThere = length > kPortDigitOffset && digit >= '1' && digit <= '4';
      EXPECT_EQ(read.status, digitThere ? PortConfigStatus::Usable : PortConfigStatus::Incorrect);
      EXPECT_EQ(read.portIndex, digitThere ? std::optional<int>(digit - '1') : std::nullopt);
    }
  }
}

std::vector<fs::path> helpSeeds() {
  std::vector<fs::path> seeds;
  for (const auto& e : fs::directory_iterator(QUINTAVA_HELP_SEEDS))
    if (e.path().extension() == ".hlp") seeds.push_back(e.path());
  std::sort(seeds.begin(), seeds.end());
  return seeds;
}

TEST_F(BadInput, HelpFilesFromTheFuzzCorpusCutAnywhere) {
  const auto seeds = helpSeeds();
  ASSERT_FALSE(seeds.empty());
  for (const auto& seed : seeds) {
    SCOPED_TRACE(seed.filename().string());
    const auto whole = openHelpFile(seed);
    ASSERT_TRUE(whole.ok());
    EXPECT_GT(whole.file.topicCount(), 0u);
    const std::string bytes = readFile(seed);
    // Every cut is tried in memory; a few go through the disk reader too.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
      const auto part = readHelpFile(std::string_view(bytes).substr(0, cut));
      if (cut < kHelpHeaderSize) {
        ASSERT_TRUE(part.ok()) << "cut " << cut;
        EXPECT_TRUE(part.file.index().empty()) << "cut " << cut;
      } else if (part.ok()) {
        EXPECT_LE(part.file.topicCount(), whole.file.topicCount()) << "cut " << cut;
      }
      if (cut % 97 == 0) {
        writeFile(dir_ / "cut.hlp", bytes.substr(0, cut));
        EXPECT_EQ(openHelpFile(dir_ / "cut.hlp").error, part.error) << "cut " << cut;
      }
    }
  }
}

TEST_F(BadInput, HelpFilesThatCannotBeReadAreRefusedAtOnce) {
  writeFile(dir_ / "huge.hlp", std::string(kMaxHelpFileSize + 1, 'F'));
  writeFile(dir_ / "binary.hlp", randomBytes(64 * 1024, 5));
  const struct {
    const char* name;
    fs::path path;
    HelpFileError error;
  } cases[] = {
      {"larger than the limit", dir_ / "huge.hlp", HelpFileError::TooLarge},
      {"missing", dir_ / "absent.hlp", HelpFileError::CannotOpen},
      {"directory", dir_ / "directory", HelpFileError::CannotOpen},
      {"FIFO without a writer", dir_ / "fifo", HelpFileError::CannotOpen},
      {"endless device", "/dev/zero", HelpFileError::CannotOpen},
      // Without the signature a file is read as one with no topics.
      {"binary bytes", dir_ / "binary.hlp", HelpFileError::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int code = exitCodeWithin([&] { return static_cast<int>(openHelpFile(c.path).error); },
                                    std::chrono::seconds(20));
    ASSERT_NE(code, -1) << "still reading after 20 s";
    EXPECT_EQ(code, static_cast<int>(c.error));
  }
}

}  // namespace
}  // namespace quintava
