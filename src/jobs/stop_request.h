#pragma once
// The stop rules of a run on several controllers: the first stop lets every exchange in progress
// finish (each has its deadline) and starts no new one; another one stops them all at once. A
// hang-up is one event however many come, so only another interrupt or terminate stops at once.
#include <atomic>

namespace quintava {
class LineCancel;
}

namespace quintava::jobs {

struct StopRequest {
  std::atomic<int> signal{0};  // the first signal's number, 0 while none came
  LineCancel* cancel = nullptr;
  bool requested() const { return signal.load() != 0; }
  bool immediate() const;
  // Takes signal `signo` by the rules above; true for the first. Safe in a signal handler.
  bool take(int signo);
};

}  // namespace quintava::jobs
