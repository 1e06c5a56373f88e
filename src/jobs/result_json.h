#pragma once
// A job's result and a program as JSON objects: what scripts read, one object per port per line.
// A front end adds its own status to a result.
#include <nlohmann/json.hpp>
#include <optional>

#include "jobs/job.h"
#include "model/output_names.h"

namespace quintava::jobs {

nlohmann::json resultJson(const JobResult& result);
// [{"step": 7, "sent": {"outputs": 2, "delay": 5}, "held": {...}}, ...]
nlohmann::json mismatchesJson(const std::vector<Mismatch>& mismatches);
// The program with its names, as show --json prints it and import takes it back.
nlohmann::json programJson(const StepProgram& program, const std::optional<DeviceSettings>& settings,
                           const OutputNames& names = {});

}  // namespace quintava::jobs
