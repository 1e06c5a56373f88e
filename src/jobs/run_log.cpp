/*
 * Makes the lines of the run log and appends them to its file. runLogRunOf gathers what the lines
 * of a run share, nameLinks adds the links of a port, and lineOf joins these with one attempt.
 * Both runLogLine overloads and runLogLines go through lineOf, so the fields are the same
 * whichever is called. RunLog knows nothing of the fields: it takes a finished line and has the
 * threads that share it append in turn.
 */
#include "jobs/run_log.h"

#include <unistd.h>

#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>

#include "files/locked_append.h"
#include "files/name_text.h"
#include "files/safe_open.h"
#include "jobs/named_port.h"
#include "jobs/result_json.h"
#include "model/program_fingerprint.h"
#include "model/settings_words.h"
#include "model/version.h"

namespace quintava::jobs {

namespace {

using Line = nlohmann::ordered_json;

// A text of the run or the machine (a unit as scanned, a file name) as valid UTF-8; empty is null.
Line text(const std::string& value) { return value.empty() ? Line(nullptr) : Line(validUtf8Text(value)); }

}  // namespace

void nameLinks(RunLogPort& port, const SerialLinks& links, const std::string& device) {
  // The device stands in for the name as well, since noteLinks matches by device alone. Both links
  // in the log's port are then overwritten, with empty text where none was found.
  PortTarget named{device, device, -1};
  noteLinks(named, links);
  port.byId = named.byId;
  port.byPath = named.byPath;
}

std::string utcTimeText(std::chrono::system_clock::time_point at) {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(at.time_since_epoch()).count();
  // Division rounds toward zero, so a time before 1970 with a part of a second needs one second
  // less: -1 ms becomes second -1 here and 999 ms below, not second 0 with a negative fraction.
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char whole[32], out[40];
  std::strftime(whole, sizeof whole, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(out, sizeof out, "%s.%03dZ", whole, static_cast<int>((ms % 1000 + 1000) % 1000));
  return out;
}

std::string hostName() {
  // Zeroed, and offered one byte short, so a name that fills the space still ends in a zero.
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

RunLogRun runLogRunOf(const Job& job, const std::string& tool, const std::string& program,
                      const std::string& operatorName) {
  RunLogRun run;
  run.tool = tool;
  run.version = kVersion;
  run.host = hostName();
  run.operatorName = operatorName;
  run.action = job.action;
  run.program = program;
  if (job.action == Action::Write || job.action == Action::Verify) {
    // A fingerprint given to the job takes the place of its program, whose length then says
    // nothing and stays unset. For a read the field stays empty, and lineOf takes the attempt's.
    run.fingerprint = fingerprintText(job.fingerprint ? *job.fingerprint : programFingerprint(job.program));
    if (!job.fingerprint) run.length = job.program.programLength;
  }
  if (job.action == Action::Read) run.length = job.readLength;
  if (job.action == Action::Write || job.action == Action::Settings) run.settings = job.settings;
  return run;
}

namespace {

Line lineOf(const RunLogRun& run, const RunLogPort& port, const PortTarget& target, const AttemptRecord& a) {
  // Stays null for a read or a verify, which send no settings.
  Line settings = nullptr;
  if (run.settings)
    for (const SettingWords& w : settingWords()) settings[w.option] = settingWord(*run.settings, w);
  // What was asked for comes first: a verify that found differences logs the fingerprint it
  // checked against, not that of the steps held.
  const std::string& fingerprint = run.fingerprint.empty() ? a.fingerprint : run.fingerprint;
  // An ordered_json keeps the order written here, where a plain json would sort by key. Names and
  // messages pass through validUtf8Text because dump() throws on text that is not UTF-8.
  return {
      {"time", utcTimeText(a.ended)},
      {"tool", run.tool},
      {"version", run.version},
      {"host", text(run.host)},
      {"operator", text(run.operatorName)},
      {"unit", text(port.unit)},
      {"command", actionName(run.action)},
      {"port", validUtf8Text(target.name)},
      {"device", validUtf8Text(target.device)},
      {"by_id", text(port.byId)},
      {"by_path", text(port.byPath)},
      {"program", text(run.program)},
      {"fingerprint", text(fingerprint)},
      {"length", run.length ? Line(*run.length) : Line(nullptr)},
      {"settings", settings},
      {"attempt", a.attempt},
      {"outcome", outcomeWord(a.outcome)},
      {"status", port.status},
      {"message", validUtf8Text(a.message)},
      {"mismatches", Line(mismatchesJson(a.mismatches))},
      // Milliseconds are what the clock of a tray tells apart.
      {"seconds", std::round(a.seconds * 1000) / 1000},
  };
}

// The result as the record of its last attempt.
AttemptRecord lastAttempt(const JobResult& r, int attempt, std::chrono::system_clock::time_point at) {
  // The seconds are the result's, which run from the first attempt's start to the last one's end.
  return {attempt, r.outcome, r.signal, r.message, r.seconds, r.mismatches, r.fingerprint, at};
}

}  // namespace

std::string runLogLine(const RunLogRun& run, const RunLogPort& port, const JobResult& r,
                       std::chrono::system_clock::time_point at) {
  // The attempt number comes from the port, not from the result, so the caller has to set it.
  return lineOf(run, port, r.port, lastAttempt(r, port.attempt, at)).dump();
}

std::string runLogLine(const RunLogRun& run, const RunLogPort& port, const PortTarget& target,
                       const AttemptRecord& attempt) {
  return lineOf(run, port, target, attempt).dump();
}

std::vector<std::string> runLogLines(const RunLogRun& run, RunLogPort port, const JobResult& r, StatusOf statusOf) {
  const std::vector<AttemptRecord> one{lastAttempt(r, r.attempt, std::chrono::system_clock::now())};
  std::vector<std::string> lines;
  // Both lists are const lvalues of one type, so the choice refers to one of them and copies
  // nothing.
  for (const AttemptRecord& a : r.attempts.empty() ? one : r.attempts) {
    // The port was passed by value, so each attempt's status is set on a copy and the caller's
    // stays as it was.
    port.status = statusOf(a.outcome, a.signal);
    lines.push_back(lineOf(run, port, r.port, a).dump());
  }
  return lines;
}

FileResult<RunLog> RunLog::open(const std::string& path) {
  auto fd = openRegularFileForAppending(path, 0644, Appended::Log);
  if (!fd) return fileFailure<RunLog>(fd.error());
  return RunLog(path, std::move(*fd));
}

FileResult<> RunLog::append(const std::string& line) const {
  // The mutex sits behind a pointer so that a RunLog can be moved, as open() does to return it;
  // one that has been moved from has no mutex and must not append.
  const std::lock_guard<std::mutex> hold(*turn_);
  return appendLocked(fd_.get(), line);
}

}  // namespace quintava::jobs
