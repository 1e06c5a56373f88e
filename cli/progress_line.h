#pragma once
// One line on stderr, redrawn while the jobs run, when stderr is a terminal: it names each port's
// phase and never grows past the terminal's width, however many ports there are.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "jobs/port_target.h"
#include "jobs/progress.h"

namespace quintava::cli {

// The line for `ports` at `width` columns: each port in words when one port runs, else each in
// short ("c1 download 40%"), else all in one summary ("8 ports: 3 download, 4 verify, 1 done, 62%").
std::string progressLineText(const std::vector<jobs::PortTarget>& ports, const std::vector<std::unique_ptr<jobs::Progress>>& progress,
                             std::size_t width);

class ProgressLine {
 public:
  ProgressLine(const std::vector<jobs::PortTarget>& ports, const std::vector<std::unique_ptr<jobs::Progress>>& progress, bool shown);
  ~ProgressLine();  // stops and clears the line
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

 private:
  void loop();
  const std::vector<jobs::PortTarget>& ports_;
  const std::vector<std::unique_ptr<jobs::Progress>>& progress_;
  bool shown_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace quintava::cli
