#pragma once
// The operator's screen of a station, full-screen on the framework of the full-screen program:
// resizes, Ctrl-L and Ctrl-Z behave as there. Keys typed (a keyboard-wedge scanner types a serial
// and Enter) go to the loop; F2..F12 run a failed unit again; Ctrl-C, SIGINT, SIGTERM and a
// hang-up stop the station by its rules.
#include <functional>

#include "station/operator_layout.h"
#include "station/station_loop.h"

namespace quintava {

struct OperatorSession {
  StationLoop& loop;
  OperatorView job;  // the job's program, fingerprint, log, operator; whether it scans serials
  // Takes a stop (a signal's number, SIGINT for Ctrl-C); true while the station goes on, to finish
  // the units in progress.
  std::function<bool(int signo)> stop;
  std::function<bool()> stopping;  // a stop was taken
  std::function<void()> tick;      // called about ten times a second (adapters plugged in)
};

// Runs the screen until the station is stopping and no unit is in progress.
void runOperatorScreen(char* programName, OperatorSession& session);

}  // namespace quintava
