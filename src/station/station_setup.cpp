/*
 * Checks a station job step by step and gathers what the station needs to run. Each failed check
 * adds a line to one list and the next check still runs, so a program that does not load does not
 * hide a missing port or log. Ports that pass are collected first and then compared in pairs. Only
 * the end chooses between the list and the filled setup.
 */
#include "station/station_setup.h"

#include <sys/stat.h>

#include <filesystem>

#include "device/stable_port_names.h"
#include "jobs/named_port.h"
#include "jobs/port_target.h"
#include "files/settings_file.h"
#include "jobs/inputs.h"
#include "model/program_fingerprint.h"

namespace quintava {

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
    // A job file "jobs/a.job" looks in "jobs"; a bare "a.job" has an empty parent path, so the
    // working directory is searched.
    const auto beside = std::filesystem::path(job.file).parent_path() / kSettingsFileName;
    std::error_code error;
    // With an error_code nothing is thrown: a path that cannot be examined counts as absent, and
    // the defaults apply.
    if (std::filesystem::exists(beside, error)) settingsFile = beside.string();
  }
  if (settingsFile.empty()) {
    setup.settings = DeviceSettings{};
  } else if (const auto settings = jobs::settingsFrom(settingsFile, true); settings) {
    setup.settings = *settings.value;
  } else {
    problems.push_back(settings.error.message);
  }
  // Read once, so that all names are resolved against the same picture of the links.
  const SerialLinks links = readSerialLinks(serialLinksDir());
  // A refused port is left out of setup.ports, but then the setup is not returned either: in a
  // returned setup, index i is the same port as in job.ports.
  for (const std::string& name : job.ports) {
    auto port = jobs::portNamed(name, links);
    struct stat st {};
    if (const auto* problem = std::get_if<jobs::PortProblem>(&port))
      problems.push_back(name + ": " + problem->message);
    // Started by plugging in, a port named by its path may come later; usb: and path: must choose
    // their adapter now.
    else if (const auto& target = std::get<jobs::PortTarget>(port);
             ::stat(target.device.c_str(), &st) != 0 && !(job.start == StartOn::Plug && !isStablePortName(name)))
      problems.push_back(name + ": " + target.device + " is not there");
    else
      setup.ports.push_back(target);
  }
  // Two names for one device would write one controller twice at once.
  for (std::size_t i = 0; i < setup.ports.size(); ++i)
    for (std::size_t j = i + 1; j < setup.ports.size(); ++j)
      if (jobs::deviceIdentity(setup.ports[i].device) == jobs::deviceIdentity(setup.ports[j].device))
        problems.push_back(setup.ports[i].name + " and " + setup.ports[j].name + " are the same device");
  if (job.backup) {
    std::error_code error;
    if (!std::filesystem::is_directory(*job.backup, error))
      problems.push_back("the backup folder " + *job.backup + " is not there");
  }
  // Opened even when problems are already known, so that a log failure joins the same list.
  auto log = jobs::RunLog::open(job.log);
  if (!log)
    problems.push_back("the log " + job.log + " cannot be opened: " + log.errorText());
  else
    setup.log.emplace(std::move(*log));
  // Returning the list drops the setup, the opened log included.
  if (!problems.empty()) return problems;
  return setup;
}

}  // namespace quintava
