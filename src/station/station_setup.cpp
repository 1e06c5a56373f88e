#include "station/station_setup.h"

#include <sys/stat.h>

#include <filesystem>

#include "device/stable_port_names.h"
#include "files/settings_file.h"
#include "jobs/inputs.h"
#include "model/program_fingerprint.h"

namespace quintava {

std::variant<StationPort, std::string> resolveStationPort(const std::string& name) {
  StationPort port;
  port.name = name;
  const SerialLinks links = readSerialLinks(serialLinksDir());
  if (isStablePortName(name)) {
    const StableChoice choice = chooseStablePort(links, name);
    if (!choice.link) return name + ": " + choice.problem;
    port.target = jobs::PortTarget{name, choice.link->path, -1};
  } else if (const auto target = jobs::parsePort(name)) {
    port.target = *target;
  } else {
    return name + ": not a port (COM1 to COM4, usb:SERIAL, path:POSITION or a device path)";
  }
  struct stat st {};
  if (::stat(port.target.device.c_str(), &st) != 0) return name + ": " + port.target.device + " is not there";
  if (const auto adapter = adapterOf(links, port.target.device)) {
    if (!adapter->byId.empty()) port.byId = adapter->byId.front().path;
    if (!adapter->byPath.empty()) port.byPath = adapter->byPath.front().path;
  }
  return port;
}

std::variant<StationSetup, std::vector<std::string>> prepareStation(const StationJob& job) {
  std::vector<std::string> problems;
  StationSetup setup;
  setup.job = job;
  const auto program = jobs::programFrom(job.program, true);
  if (!program) {
    problems.push_back(program.error.message);
  } else {
    setup.program = *program.value;
    const std::uint32_t given = programFingerprint(setup.program);
    if (given != job.fingerprint)
      problems.push_back(job.program + " gives fingerprint " + fingerprintText(given) + ", the job pins " +
                         fingerprintText(job.fingerprint) + ": the program file changed");
  }
  // The job's settings file, else quintava.stp beside the job file, else the defaults.
  std::string settingsFile;
  if (job.settings) {
    settingsFile = *job.settings;
  } else {
    const auto beside = std::filesystem::path(job.file).parent_path() / kSettingsFileName;
    std::error_code error;
    if (std::filesystem::exists(beside, error)) settingsFile = beside.string();
  }
  if (settingsFile.empty()) {
    setup.settings = DeviceSettings{};
  } else if (const auto settings = jobs::settingsFrom(settingsFile, true); settings) {
    setup.settings = *settings.value;
  } else {
    problems.push_back(settings.error.message);
  }
  for (const std::string& name : job.ports) {
    auto port = resolveStationPort(name);
    if (const auto* problem = std::get_if<std::string>(&port))
      problems.push_back(*problem);
    else
      setup.ports.push_back(std::get<StationPort>(std::move(port)));
  }
  // Two names for one device would write one controller twice at once.
  for (std::size_t i = 0; i < setup.ports.size(); ++i)
    for (std::size_t j = i + 1; j < setup.ports.size(); ++j) {
      std::error_code a, b;
      if (std::filesystem::canonical(setup.ports[i].target.device, a) ==
              std::filesystem::canonical(setup.ports[j].target.device, b) && !a && !b)
        problems.push_back(setup.ports[i].name + " and " + setup.ports[j].name + " are the same device");
    }
  auto log = jobs::RunLog::open(job.log);
  if (!log)
    problems.push_back("the log " + job.log + " cannot be opened: " + log.errorText());
  else
    setup.log.emplace(std::move(*log));
  if (!problems.empty()) return problems;
  return setup;
}

}  // namespace quintava
