/*
 * Runs one job on several ports and returns once every thread has ended. Each thread works on its
 * own copy of the job and writes its own slot of a list sized beforehand, so the results need no
 * lock.
 */
#include "jobs/tray.h"

#include <thread>

namespace quintava::jobs {

std::vector<JobResult> runOnEvery(const Job& job, const std::vector<PortTarget>& ports,
                                  const std::vector<std::unique_ptr<Progress>>& progress) {
  std::vector<JobResult> results(ports.size());
  std::vector<std::thread> workers;
  for (std::size_t i = 0; i < ports.size(); ++i)
    workers.emplace_back([&, i] {
      Job own = job;
      if (ports.size() > 1) own.trace = job.trace.tagged(ports[i].name);
      results[i] = runJob(own, ports[i], *progress[i]);
    });
  for (auto& w : workers) w.join();
  return results;
}

}  // namespace quintava::jobs
