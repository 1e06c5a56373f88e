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

struct StationPort {
  std::string name;         // as the job names it
  jobs::PortTarget target;  // what is opened
  std::string byId, byPath; // the device's stable links, where there are any
};

struct StationSetup {
  StationJob job;
  StepProgram program;
  DeviceSettings settings;
  std::vector<StationPort> ports;
  std::optional<jobs::RunLog> log;  // opened: a station never runs without its record
};

// The checked setup, or every problem found, each a line.
std::variant<StationSetup, std::vector<std::string>> prepareStation(const StationJob& job);

// One port of a job resolved: usb:SERIAL and path:POSITION through the serial links, COMn by the
// port map, a path as it is. The problem in words when it names no device that is there.
std::variant<StationPort, std::string> resolveStationPort(const std::string& name);

}  // namespace quintava
