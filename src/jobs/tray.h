#pragma once
// One job on every port of a tray at once, a thread each.
#include <memory>
#include <vector>

#include "jobs/job.h"

namespace quintava::jobs {

// The results in the order the ports were given; `progress` holds one entry a port. With several
// ports, each port's trace lines carry its name.
std::vector<JobResult> runOnEvery(const Job& job, const std::vector<PortTarget>& ports,
                                  const std::vector<std::unique_ptr<Progress>>& progress);

}  // namespace quintava::jobs
