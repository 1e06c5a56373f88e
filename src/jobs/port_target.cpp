/*
 * Maps a port's text, or the configuration file, to the device to open. COM ports go through
 * comPort, whose index is one less than the number in the name; a path serves as both name and
 * device, with index -1.
 */
#include "jobs/port_target.h"

#include <cctype>
#include <filesystem>

#include "device/port_map.h"
#include "files/port_config_file.h"

namespace quintava::jobs {

namespace {
PortTarget comPort(int index) {
  return {"COM" + std::to_string(index + 1), comDevicePath(index + 1), index};
}
}  // namespace

std::optional<PortTarget> parsePort(const std::string& text) {
  if (text.size() == 4 && std::toupper(static_cast<unsigned char>(text[0])) == 'C' &&
      std::toupper(static_cast<unsigned char>(text[1])) == 'O' &&
      std::toupper(static_cast<unsigned char>(text[2])) == 'M' && text[3] >= '1' && text[3] < '1' + kComPorts)
    return comPort(text[3] - '1');
  // A bare name such as ttyUSB0 is no port: a path has to show itself by its start.
  if (!text.empty() && (text.front() == '/' || text.rfind("./", 0) == 0 || text.rfind("../", 0) == 0))
    return PortTarget{text, text, -1};
  return std::nullopt;
}

PortTarget defaultPort() {
  const PortConfigReading reading = readPortConfigFile(kPortConfigFileName, kComPorts);
  return comPort(reading.portIndex && reading.status == PortConfigStatus::Usable ? *reading.portIndex : 0);
}

std::string deviceIdentity(const std::string& device) {
  std::error_code error;
  // With an error_code, a path that does not exist is reported here instead of thrown.
  const auto canonical = std::filesystem::canonical(device, error);
  return error ? device : canonical.string();
}

}  // namespace quintava::jobs
