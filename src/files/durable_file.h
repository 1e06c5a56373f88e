#pragma once
// Writing a whole file so that a crash, a full disk or a kill leaves either the old contents or the
// new, never a short file: a new file beside the target (same directory, unique name, created
// exclusively), written, synced and closed with every step checked, then moved into place.
#include <string>

namespace quintava {

// Unix descriptor that closes itself; close() reports the result where it must be checked.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  bool close();

 private:
  int fd_;
};

enum class WriteOutcome { Written, Exists, Failed };

// Replaces `path` (or creates it) with `bytes`. The new file gets the mode of the file it replaces,
// or 0666 less the umask. On failure the new file is removed, `path` is untouched and errno tells why.
bool replaceFileContents(const std::string& path, const std::string& bytes);

// Creates `path` with `bytes` and never replaces a file already there (Exists).
WriteOutcome createFileContents(const std::string& path, const std::string& bytes);

}  // namespace quintava
