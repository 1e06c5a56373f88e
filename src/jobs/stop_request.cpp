#include "jobs/stop_request.h"

#include <csignal>

#include "device/line_cancel.h"

namespace quintava::jobs {

bool StopRequest::immediate() const { return cancel != nullptr && cancel->cancelled(); }

bool StopRequest::take(int signo) {
  int none = 0;
  if (signal.compare_exchange_strong(none, signo)) return true;
  // A lost terminal brings two SIGHUPs at once (the shell's and the kernel's): only a person asking
  // again stops at once.
  if (signo != SIGHUP && cancel != nullptr) cancel->cancel();
  return false;
}

}  // namespace quintava::jobs
