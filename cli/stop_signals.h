#pragma once
// SIGINT, SIGTERM and SIGHUP taken by the job layer's stop rules for the whole run, with a line on
// stderr at the first. A SIGHUP ignored at the start stays ignored.
#include "device/line_cancel.h"
#include "jobs/stop_request.h"

namespace quintava::cli {

class StopSignals {
 public:
  // Catches the three signals for the rest of the run. `tellUser`: a line on stderr at the first.
  static StopSignals& install(bool tellUser);
  jobs::StopRequest& request() { return request_; }

 private:
  StopSignals();
  static void onSignal(int signo);
  void take(int signo);
  LineCancel cancel_;
  jobs::StopRequest request_;
};

}  // namespace quintava::cli
