#pragma once
// A job's result and a program as JSON objects: what scripts read, one object per port per line.
// A front end adds its own status to a result.
#include <nlohmann/json.hpp>
#include <optional>

#include "jobs/job.h"

namespace quintava::jobs {

nlohmann::json resultJson(const JobResult& result);
nlohmann::json programJson(const StepProgram& program, const std::optional<DeviceSettings>& settings);

}  // namespace quintava::jobs
