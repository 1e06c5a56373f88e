#pragma once
// The job file that pins a station's work: which program, which ports, where the log goes. The
// operator can change none of it from the station; what is wrong with it is named at start.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quintava {

enum class UnitSerials { Scan, None };  // a serial scanned for each unit, or none
enum class StartOn { Enter, Plug };     // with no serials: Enter starts a port, or an adapter plugged in
enum class OperatorName { Omitted, Ask, Fixed };

struct StationJob {
  std::string file;      // the job file, as given
  std::string program;   // a relative name is the job file's folder's
  std::uint32_t fingerprint = 0;
  std::optional<std::string> settings;  // else quintava.stp beside the job file, else the defaults
  std::vector<std::string> ports;       // in the job's order, as written ("usb:...", "path:...", COMn, a path)
  std::string log;
  int retries = 0;
  UnitSerials unit = UnitSerials::Scan;
  StartOn start = StartOn::Enter;
  std::optional<std::string> backup;
  OperatorName operatorKind = OperatorName::Omitted;
  std::string operatorName;  // the fixed name
};

// Most retries a job may ask for: a unit that fails more often than this is not flaky but faulty.
constexpr int kMaxStationRetries = 9;

struct StationJobError {
  std::string message;  // "line-3.toml:4: retries: a whole number 0 to 9"
};

// The job file read and checked: every key known, of its type and in its range.
std::variant<StationJob, StationJobError> readStationJob(const std::string& path);
// The same from the text of a job file named `path` (relative names are taken from its folder).
std::variant<StationJob, StationJobError> parseStationJob(const std::string& text, const std::string& path);

}  // namespace quintava
