#pragma once
// `quintava-cli station JOB`: unit after unit written, verified and logged as the job file pins it.
#include <string>

namespace quintava::cli {

struct StationOptions {
  std::string jobFile;
  int units = 0;  // end after this many units; 0: until the input ends or a signal
};

int runStation(const StationOptions& options);

}  // namespace quintava::cli
