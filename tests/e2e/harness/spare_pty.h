#pragma once
// A pseudo-terminal whose other end nobody serves: a line where no controller answers, or a device
// a test names as something else (the kernel's console).
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace quintava::e2e {

class SparePty {
 public:
  SparePty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) path_ = ::ptsname(master_);
  }
  ~SparePty() {
    if (master_ >= 0) ::close(master_);
  }
  SparePty(const SparePty&) = delete;
  SparePty& operator=(const SparePty&) = delete;
  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }

 private:
  int master_ = -1;
  std::string path_;
};

}  // namespace quintava::e2e
