#pragma once
// Stops every wait on the lines that watch it at once, also from a signal handler: a command line
// told twice to stop must not wait out a 2 s receive on each of its ports first.
#include <atomic>

namespace quintava {

class LineCancel {
 public:
  LineCancel();
  ~LineCancel();
  LineCancel(const LineCancel&) = delete;
  LineCancel& operator=(const LineCancel&) = delete;

  // Safe in a signal handler.
  void cancel();
  bool cancelled() const { return cancelled_.load(); }
  // Readable once cancelled: a wait polls it beside the device.
  int fd() const { return pipe_[0]; }
  // Whether a cancel wakes a wait at once; when the pipe could not be made (openError() says why), a
  // wait sees the cancel only when it next wakes by itself, at its deadline.
  bool wakes() const { return pipe_[0] >= 0; }
  int openError() const { return openError_; }

 private:
  int pipe_[2] = {-1, -1};
  int openError_ = 0;
  std::atomic<bool> cancelled_{false};
};

}  // namespace quintava
