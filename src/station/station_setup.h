#pragma once
// What a station checks before it starts: the program file still gives the job's fingerprint, the
// settings can be sent, every port names one device that is there, and the log can be appended to. Every problem is named at
// once, and the station does not start while there is one.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "jobs/port_target.h"
#include "jobs/run_log.h"
#include "model/device_settings.h"
#include "model/step_program.h"
#include "station/station_job.h"

namespace quintava {

struct StationSetup {
  StationJob job;
  StepProgram program;
  DeviceSettings settings;
  std::vector<jobs::PortTarget> ports;  // named as the job names them, their links noted
  std::optional<jobs::RunLog> log;  // opened: a station never runs without its record
};

// The checked setup, or every problem found, each a line.
std::variant<StationSetup, std::vector<std::string>> prepareStation(const StationJob& job);

}  // namespace quintava
