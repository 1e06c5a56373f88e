#pragma once
// The run log's options on write, verify, read and settings: --log FILE (or QUINTAVA_LOG), who ran
// it, the unit on each port, and a run again of what a log says failed.
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace quintava::cli {

struct RunLogOptions {
  std::string file;                // --log; QUINTAVA_LOG when not given
  std::string operatorName;        // --operator
  std::vector<std::string> units;  // --unit, one a port; "-" alone: one line a port from standard input
  std::string rerunFailed;         // --rerun-failed LOG
  bool takenFromLog = false;       // the ports and units came from the log of --rerun-failed
};

void addRunLogOptions(CLI::App& command, RunLogOptions& options);

}  // namespace quintava::cli
