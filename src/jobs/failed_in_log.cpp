/*
 * Scans a JSON-lines run log for one action, keeps the last line of each port, and works out which
 * ports can be run again. failedInLog gathers the failed ports and a numbered problem for each
 * line it cannot use. rerunOf then narrows that list by program or fingerprint and settles the
 * single program to use. Its result can carry ports and a problem together, so a caller has to
 * look at the problem first.
 */
#include "jobs/failed_in_log.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "files/name_text.h"

namespace quintava::jobs {

namespace {

struct LastLine {
  FailedPort port;
  bool failed = false;
};

// A field of text, or nothing when it is there but no text; a missing or null field is empty.
std::optional<std::string> textField(const nlohmann::json& line, const char* name) {
  // The lookup needs an object, which the caller has checked before the first call.
  const auto it = line.find(name);
  if (it == line.end() || it->is_null()) return std::string();
  if (!it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

FailedInLog failedInLog(const std::string& text, Action action) {
  FailedInLog found;
  std::vector<LastLine> last;  // a port each, in the order of the lines that were last for it
  std::istringstream lines(text);
  std::string raw;
  for (int number = 1; std::getline(lines, raw); ++number) {
    const auto problem = [&](const std::string& what) {
      found.problems.push_back("line " + std::to_string(number) + ": " + what);
    };
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (raw.find_first_not_of(" \t") == std::string::npos) continue;
    // With exceptions turned off, broken JSON comes back as a discarded value, which is no object,
    // so the check below catches it too.
    const auto line = nlohmann::json::parse(raw, nullptr, false);
    if (!line.is_object()) {
      problem("not a JSON object");
      continue;
    }
    // A line of another kind (a station's totals) names no port: it is no attempt to run again.
    if (const auto kind = textField(line, "command"); kind && *kind == "station") continue;
    const auto command = textField(line, "command"), port = textField(line, "port"),
               outcome = textField(line, "outcome"), program = textField(line, "program"),
               unit = textField(line, "unit"), fingerprint = textField(line, "fingerprint");
    if (!command || !port || !outcome || !program || !unit || !fingerprint || command->empty() || port->empty() ||
        outcome->empty()) {
      problem("not a run log line (command, port and outcome text; program, unit and fingerprint text or null)");
      continue;
    }
    if (*command != actionName(action)) continue;
    // A later line replaces the port's earlier one and moves it to the end, so a success clears an
    // older failure. Failures of COM2, COM3 and COM2 again leave COM3, COM2.
    last.erase(std::remove_if(last.begin(), last.end(), [&](const LastLine& l) { return l.port.port == *port; }),
               last.end());
    last.push_back({{*port, *program, *unit, *fingerprint, number}, *outcome != "ok"});
  }
  for (const LastLine& l : last)
    if (l.failed) found.ports.push_back(l.port);
  return found;
}

Rerun rerunOf(const std::vector<FailedPort>& failed, Action action, const std::string& program,
              const std::string& fingerprint) {
  Rerun rerun;
  const bool takesProgram = action != Action::Settings && fingerprint.empty();
  for (const FailedPort& p : failed) {
    // A fingerprint outranks a program: it takes only lines that name no program and carry that
    // same fingerprint. With neither given, or for settings without a fingerprint, each failed
    // port fits.
    const bool fits = !fingerprint.empty() ? p.program.empty() && p.fingerprint == fingerprint
                      : takesProgram && !program.empty() ? p.program == program
                                                         : true;
    if (fits) rerun.ports.push_back(p);
  }
  const char* what = action == Action::Read ? "OUT" : action == Action::Verify ? "PROGRAM or --fingerprint" : "PROGRAM";
  if (action == Action::Read && rerun.ports.size() > 1)
    rerun.problem = "read takes one port: " + std::to_string(rerun.ports.size()) + " ports' last read failed; give OUT";
  if (!takesProgram || !rerun.problem.empty()) return rerun;
  rerun.program = program;
  // Past this point no program was given and there is at least one port, which front() below
  // relies on.
  if (!program.empty() || rerun.ports.empty()) return rerun;
  for (const FailedPort& p : rerun.ports) {
    if (p.program.empty()) {
      rerun.problem = "line " + std::to_string(p.line) + " names no program for " + validUtf8Text(p.port) + ": give " + what;
      return rerun;
    }
    if (p.program != rerun.ports.front().program) {
      rerun.problem = "the ports to run again were given " + validUtf8Text(rerun.ports.front().program) + " and " +
                      validUtf8Text(p.program) + ": give " + what + " to take the ports of one";
      return rerun;
    }
  }
  // Each port named this same program, so the first one speaks for them all.
  rerun.program = rerun.ports.front().program;
  return rerun;
}

}  // namespace quintava::jobs
