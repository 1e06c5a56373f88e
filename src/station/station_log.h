#pragma once
// A station's totals as a line of its run log, written when the station ends, so the log says how
// the run ended as well as what each unit got.
#include <chrono>
#include <string>

#include "jobs/run_log.h"
#include "station/station_loop.h"

namespace quintava {

// {"time", "tool", "version", "host", "operator", "command": "station", "program", "fingerprint",
// "units", "passed", "failed", "yield", "signal", "seconds"}: `signal` is the one that stopped
// the station, null when its input or --units ended it.
std::string stationTotalsLine(const jobs::RunLogRun& run, const StationTotals& totals, int signal, double seconds,
                              std::chrono::system_clock::time_point at);

}  // namespace quintava
