#pragma once
// What a run log says is left to do: the ports whose last line of a command failed, with the
// program and the unit that line names, to be run again.
#include <string>
#include <vector>

#include "jobs/job.h"

namespace quintava::jobs {

struct FailedPort {
  std::string port;     // as the log names it: COM2, a path, usb:SERIAL
  std::string program;  // empty: the line names none
  std::string unit;     // empty: the line names none
  std::string fingerprint;  // empty: the line names none
  int line = 0;         // of the log, counted from 1
};

struct FailedInLog {
  std::vector<FailedPort> ports;  // in the order of their last lines
  // "line 7: not a JSON object": lines that are read past, each named (a line cut short by a
  // power cut must not hide the rest of the log).
  std::vector<std::string> problems;
};

// The ports whose last line for `action` in the log's text has an outcome other than "ok".
FailedInLog failedInLog(const std::string& text, Action action);

// What a run again takes of the failed ports: those whose line names the program the command line
// gives (OUT for read; with a fingerprint to verify against, the lines that verified against
// that one), or, given none, every one of them with the one program their lines name. A problem in
// words when they cannot be taken so: no program named, several, or several ports for one read.
struct Rerun {
  std::vector<FailedPort> ports;
  std::string program;  // the one to use; empty for settings and a fingerprint
  std::string problem;
};
Rerun rerunOf(const std::vector<FailedPort>& failed, Action action, const std::string& program,
              const std::string& fingerprint);

}  // namespace quintava::jobs
