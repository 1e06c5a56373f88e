#pragma once
// SIGINT, SIGTERM and SIGHUP as a tray of controllers needs them: the first lets every exchange in
// progress finish (each has its deadline) and starts no new one; a second SIGINT or SIGTERM stops
// them all at once. More SIGHUPs are the same hang-up; a SIGHUP ignored at the start stays ignored.
#include "cli/job.h"
#include "device/line_cancel.h"

namespace quintava::cli {

class StopSignals {
 public:
  // Catches the three signals for the rest of the run. `tellUser`: a line on stderr at the first.
  static StopSignals& install(bool tellUser);
  StopRequest& request() { return request_; }

 private:
  StopSignals();
  static void onSignal(int signo);
  void take(int signo);
  LineCancel cancel_;
  StopRequest request_;
};

}  // namespace quintava::cli
