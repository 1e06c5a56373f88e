#include "device/line_cancel.h"

#include <fcntl.h>
#include <unistd.h>

namespace quintava {

LineCancel::LineCancel() { (void)::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK); }

LineCancel::~LineCancel() {
  for (int fd : pipe_)
    if (fd >= 0) ::close(fd);
}

void LineCancel::cancel() {
  cancelled_.store(true);
  if (pipe_[1] >= 0) (void)!::write(pipe_[1], "x", 1);
}

}  // namespace quintava
