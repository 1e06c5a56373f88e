/*
 * Registers the run log's options on a command; CLI11 writes the parsed values straight into the
 * struct passed in, which must therefore outlive the parse.
 */
#include "cli/run_log_options.h"

#include <CLI/CLI.hpp>

namespace quintava::cli {

void addRunLogOptions(CLI::App& command, RunLogOptions& o) {
  command.add_option("--log", o.file, "append a JSON line for each port and attempt to FILE (default $QUINTAVA_LOG)")
      ->type_name("FILE");
  command.add_option("--operator", o.operatorName, "who runs it, for the log")->type_name("NAME");
  // Each --unit takes one value, and repeats are all kept in the order typed.
  command
      .add_option("--unit", o.units,
                  "the unit's serial number for the log, once per -p in order; - reads a line a port from stdin")
      ->type_name("SERIAL")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  command
      .add_option("--rerun-failed", o.rerunFailed,
                  "again where the last attempt in LOG failed: its ports, programs and units")
      ->type_name("LOG");
}

}  // namespace quintava::cli
