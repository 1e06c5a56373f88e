/*
 * Pairs an atomic flag with a non-blocking pipe: cancel sets the flag first, so a wait woken by
 * the pipe finds it set.
 */
#include "device/line_cancel.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quintava {

LineCancel::LineCancel() {
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    openError_ = errno;
    pipe_[0] = pipe_[1] = -1;
  }
}

LineCancel::~LineCancel() {
  for (int fd : pipe_)
    if (fd >= 0) ::close(fd);
}

void LineCancel::cancel() {
  cancelled_.store(true);
  if (pipe_[1] >= 0) (void)!::write(pipe_[1], "x", 1);
}

}  // namespace quintava
