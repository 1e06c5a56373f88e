#include "files/program_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <random>
#include <string_view>

#include "files/program_file.h"

namespace quintava {

namespace {

// Owns one open descriptor; close() reports the result for the paths that must check it.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string temporaryNameFor(const std::string& path, std::mt19937_64& random) {
  const auto slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  static constexpr std::string_view kChars = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(8, 'x');
  for (char& c : suffix) c = kChars[random() % kChars.size()];
  return dir + "." + base + "." + suffix + ".tmp";
}

// The new file is synced before the rename; the directory afterwards, so the rename itself
// survives a crash. A directory that refuses fsync (some file systems) does not undo the save.
void syncDirectory(const std::string& dir) {
  FileDescriptor d{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.valid()) ::fsync(d.get());
}

}  // namespace

bool replaceFileContents(const std::string& path, const std::string& bytes) {
  // A file the user may not write stays as it is, as it would if it were opened in place.
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) return false;
  std::mt19937_64 random{std::random_device{}()};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = temporaryNameFor(path, random);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  FileDescriptor file{fd};

  bool ok = true;
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
    ok = ::fchmod(file.get(), old.st_mode & 07777) == 0;
  ok = ok && writeAll(file.get(), bytes);
  ok = ok && ::fsync(file.get()) == 0;
  ok = file.close() && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  syncDirectory(directoryOf(path));
  return true;
}

SaveOutcome saveProgramTo(const std::string& path, StepProgram& program) {
  const auto bytes = programFileBytes(program);
  if (!bytes || !replaceFileContents(path, *bytes)) return SaveOutcome::Failed;
  markProgramSaved(program);
  return SaveOutcome::Saved;
}

LoadOutcome loadProgramFrom(const std::string& path, StepProgram& program) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer before it is seen not to be a file.
  FileDescriptor file{::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)};
  if (!file.valid()) return LoadOutcome::NotReadable;
  struct stat st {};
  if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return LoadOutcome::NotReadable;

  ProgramFileParser parser;
  std::array<char, 4096> buffer{};
  std::size_t total = 0;
  while (parser.state() == ProgramFileParser::State::Reading) {
    if (total >= kProgramFileReadLimit) return LoadOutcome::Incorrect;
    const ssize_t n = ::read(file.get(), buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return LoadOutcome::NotReadable;
    }
    if (n == 0) {
      parser.finish();
      break;
    }
    total += static_cast<std::size_t>(n);
    parser.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
  if (parser.state() != ProgramFileParser::State::Complete) return LoadOutcome::Incorrect;
  applyLoadedProgram(program, parser.content());
  return LoadOutcome::Loaded;
}

}  // namespace quintava
