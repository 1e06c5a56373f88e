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
    const auto line = nlohmann::json::parse(raw, nullptr, false);
    if (!line.is_object()) {
      problem("not a JSON object");
      continue;
    }
    const auto command = textField(line, "command"), port = textField(line, "port"),
               outcome = textField(line, "outcome"), program = textField(line, "program"),
               unit = textField(line, "unit");
    if (!command || !port || !outcome || !program || !unit || command->empty() || port->empty() || outcome->empty()) {
      problem("not a run log line (command, port and outcome text; program and unit text or null)");
      continue;
    }
    if (*command != actionName(action)) continue;
    last.erase(std::remove_if(last.begin(), last.end(), [&](const LastLine& l) { return l.port.port == *port; }),
               last.end());
    last.push_back({{*port, *program, *unit, number}, *outcome != "ok"});
  }
  for (const LastLine& l : last)
    if (l.failed) found.ports.push_back(l.port);
  return found;
}

}  // namespace quintava::jobs
