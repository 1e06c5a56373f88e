#pragma once
// Writing a whole file so that a crash, a full disk or a kill leaves either the old contents or the
// new, never a short file: a new file beside the target (same directory, unique name, created
// exclusively), written, synced and closed with every step checked, then moved into place.
#include <cerrno>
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

// Replaces `path` (or creates it) with `bytes`. The new file gets the mode, owner and group of the
// file it replaces (as far as the process may give them), or 0666 less the umask. A symbolic link
// is written through to the file it names; only a regular file is replaced. Temporary files that an
// interrupted write of the same file left behind are removed first. On failure the new file is
// removed, `path` is untouched and errno tells why.
bool replaceFileContents(const std::string& path, const std::string& bytes);

// The write failed before a byte was written: no folder, no permission, a read-only file system.
inline bool couldNotCreate(int err) {
  return err == ENOENT || err == ENOTDIR || err == EACCES || err == EPERM || err == EROFS;
}

// Creates `path` with `bytes` and never replaces a file already there (Exists).
WriteOutcome createFileContents(const std::string& path, const std::string& bytes);

}  // namespace quintava
