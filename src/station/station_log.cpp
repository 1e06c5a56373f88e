/*
 * Builds one JSON object from the run's details and its totals and returns it as text on a single
 * line, without a line break at the end; writing it to the log is left to the caller.
 */
#include "station/station_log.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "files/name_text.h"

namespace quintava {

std::string stationTotalsLine(const jobs::RunLogRun& run, const StationTotals& totals, int signal, double seconds,
                              std::chrono::system_clock::time_point at) {
  // ordered_json keeps the keys in this order, where plain json would sort them. Seconds are
  // rounded to three decimals: 12.34567 becomes 12.346.
  nlohmann::ordered_json line{
      {"time", jobs::utcTimeText(at)},
      {"tool", run.tool},
      {"version", run.version},
      {"host", run.host},
      {"operator", run.operatorName.empty() ? nlohmann::ordered_json(nullptr)
                                            : nlohmann::ordered_json(validUtf8Text(run.operatorName))},
      {"command", "station"},
      {"program", validUtf8Text(run.program)},
      {"fingerprint", run.fingerprint},
      {"units", totals.units},
      {"passed", totals.passed},
      {"failed", totals.failed},
      {"yield", std::round(totals.yield() * 10) / 10},
      {"signal", signal == 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(signal)},
      {"seconds", std::round(seconds * 1000) / 1000},
  };
  return line.dump();
}

}  // namespace quintava
