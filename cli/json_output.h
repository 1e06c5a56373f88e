#pragma once
// What --json prints: one object per port per line, and a program as data.
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/job.h"

namespace quintava::cli {

nlohmann::json resultJson(const JobResult& result);
nlohmann::json programJson(const StepProgram& program, const std::optional<DeviceSettings>& settings);

}  // namespace quintava::cli
