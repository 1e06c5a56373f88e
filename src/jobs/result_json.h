#pragma once
// A job's result and a program as JSON objects: what scripts read, one object per port per line.
// A front end adds its own status to a result.
#include <nlohmann/json.hpp>
#include <optional>

#include "jobs/job.h"

namespace quintava::jobs {

nlohmann::json resultJson(const JobResult& result);
// [{"step": 7, "sent": {"outputs": 2, "delay": 5}, "held": {...}}, ...]
nlohmann::json mismatchesJson(const std::vector<Mismatch>& mismatches);
nlohmann::json programJson(const StepProgram& program, const std::optional<DeviceSettings>& settings);

}  // namespace quintava::jobs
