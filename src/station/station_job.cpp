/*
 * Turns the TOML text of a job into a StationJob or into the first problem met, worded with the
 * file and, where known, the line and the key. readStationJob() reads the file and hands its text
 * to parseStationJob(), which rejects unknown keys, collects the text values through JobReader and
 * then checks the values and how they combine. An error returns at once, so a partly filled job
 * never reaches the caller.
 */
#include "station/station_job.h"

#include <toml++/toml.h>

#include <filesystem>
#include <set>

#include "files/safe_open.h"
#include "model/program_fingerprint.h"

namespace quintava {
namespace {

// A job file is a few lines; this is far more than any holds.
constexpr std::size_t kJobFileLimit = 64 * 1024;

const std::set<std::string>& knownKeys() {
  static const std::set<std::string> keys{"program", "fingerprint", "settings", "ports",    "log",
                                          "retries", "unit",        "backup",   "operator", "start"};
  return keys;
}

class JobReader {
 public:
  JobReader(const toml::table& table, const std::string& path) : table_(table), path_(path) {
    folder_ = std::filesystem::path(path).parent_path();
  }

  // "job.toml:4: retries: ..." where the key stands, "job.toml: ..." for a key that is missing.
  StationJobError error(const std::string& key, const std::string& what) const {
    std::string where = path_;
    if (const toml::node* node = table_.get(key); node && node->source().begin.line > 0)
      where += ":" + std::to_string(node->source().begin.line);
    return {where + ": " + key + ": " + what};
  }

  // Nothing is returned both for an absent key and for a bad value; `failed` tells them apart. It
  // is set only while still empty, so the first problem in the order of the calls is the one
  // reported.
  std::optional<std::string> text(const std::string& key, bool required, std::optional<StationJobError>& failed) const {
    const toml::node* node = table_.get(key);
    if (!node) {
      if (required && !failed) failed = StationJobError{path_ + ": " + key + ": missing"};
      return std::nullopt;
    }
    // A key that is there must hold a text that is not empty, even when the key itself is
    // optional.
    if (const auto value = node->value<std::string>(); value && !value->empty()) return *value;
    if (!failed) failed = error(key, "a text in quotes, not empty");
    return std::nullopt;
  }

  // A file's name as the job gives it, from the job file's folder when it is relative.
  std::string fileName(const std::string& name) const {
    const std::filesystem::path given(name);
    // In the job "jobs/line.toml" the name "main.stp" becomes "jobs/main.stp". An absolute name
    // stays as written, and so does any name when the job file was given without a folder.
    return given.is_absolute() || folder_.empty() ? name : (folder_ / given).string();
  }

  const toml::table& table() const { return table_; }

 private:
  // A reference, so the table must outlive the reader.
  const toml::table& table_;
  std::string path_;
  std::filesystem::path folder_;
};

}  // namespace

std::variant<StationJob, StationJobError> parseStationJob(const std::string& text, const std::string& path) {
  toml::table table;
  try {
    table = toml::parse(text, path);
  } catch (const toml::parse_error& e) {
    return StationJobError{path + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description())};
  }
  const JobReader in(table, path);
  // Checked before any value is read, so a misspelt optional key is named instead of being
  // silently left at its default.
  for (const auto& [key, node] : table)
    if (!knownKeys().count(std::string(key.str())))
      return StationJobError{path + ":" + std::to_string(node.source().begin.line) + ": " + std::string(key.str()) +
                             ": no such key"};

  std::optional<StationJobError> failed;
  StationJob job;
  job.file = path;
  const auto program = in.text("program", true, failed);
  const auto fingerprint = in.text("fingerprint", true, failed);
  const auto settings = in.text("settings", false, failed);
  const auto log = in.text("log", true, failed);
  const auto unit = in.text("unit", false, failed);
  const auto start = in.text("start", false, failed);
  const auto backup = in.text("backup", false, failed);
  const auto operatorText = in.text("operator", false, failed);
  // One check serves all the reads above. Past it program, fingerprint and log hold a value, which
  // the dereferences below rely on.
  if (failed) return *failed;

  job.program = in.fileName(*program);
  const auto print = fingerprintFromText(*fingerprint);
  if (!print) return in.error("fingerprint", "8 hex digits, as show or read prints it");
  job.fingerprint = *print;
  if (settings) job.settings = in.fileName(*settings);
  job.log = in.fileName(*log);
  if (backup) job.backup = in.fileName(*backup);

  const toml::node* ports = table.get("ports");
  if (!ports) return StationJobError{path + ": ports: missing"};
  const toml::array* list = ports->as_array();
  if (!list || list->empty()) return in.error("ports", "a list of ports in quotes, at least one");
  // Remembers the names as written, to refuse a port listed twice.
  std::set<std::string> seen;
  for (const toml::node& port : *list) {
    const auto name = port.value<std::string>();
    if (!name || name->empty()) return in.error("ports", "a list of ports in quotes, at least one");
    if (!seen.insert(*name).second) return in.error("ports", *name + " is named twice");
    job.ports.push_back(*name);
  }

  if (const toml::node* retries = table.get("retries")) {
    // value_exact takes only a TOML integer: 2.0 or true is refused rather than converted. The
    // range is checked in 64 bits, before the cast to int.
    const auto n = retries->value_exact<std::int64_t>();
    if (!n || *n < 0 || *n > kMaxStationRetries)
      return in.error("retries", "a whole number 0 to " + std::to_string(kMaxStationRetries));
    job.retries = static_cast<int>(*n);
  }
  if (unit && *unit != "scan" && *unit != "none") return in.error("unit", "\"scan\" or \"none\"");
  job.unit = unit && *unit == "none" ? UnitSerials::None : UnitSerials::Scan;
  if (start && *start != "enter" && *start != "plug") return in.error("start", "\"enter\" or \"plug\"");
  job.start = start && *start == "plug" ? StartOn::Plug : StartOn::Enter;
  // Needs both settings resolved first. As unit defaults to scan, start = "plug" with no unit key
  // is refused here too.
  if (job.start == StartOn::Plug && job.unit == UnitSerials::Scan)
    return in.error("start", "\"plug\" starts a port without a serial: it needs unit = \"none\"");
  if (operatorText) {
    // The word "ask" is reserved; any other text is the fixed name itself. Without the key the
    // kind stays Omitted.
    job.operatorKind = *operatorText == "ask" ? OperatorName::Ask : OperatorName::Fixed;
    if (job.operatorKind == OperatorName::Fixed) job.operatorName = *operatorText;
  }
  return job;
}

std::variant<StationJob, StationJobError> readStationJob(const std::string& path) {
  const auto bytes = readRegularFile(path, kJobFileLimit);
  if (!bytes) return StationJobError{path + ": " + bytes.errorText()};
  // A text of exactly 65536 bytes still passes this check.
  if (bytes->size() > kJobFileLimit) return StationJobError{path + ": too long for a job file"};
  return parseStationJob(*bytes, path);
}

}  // namespace quintava
