/*
 * Builds a name from port and UTC second, turns the held program into file bytes, and creates the
 * file under the first free name. keepBackup relies on createFileContents failing with EEXIST to
 * learn that a name is taken. usableBackupFolder checks the folder separately and creates nothing.
 */
#include "jobs/write_backup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "files/durable_file.h"
#include "files/name_text.h"
#include "files/program_file.h"

namespace quintava::jobs {

namespace {

constexpr int kMostBackupsASecond = 99;

bool fileNameByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

}  // namespace

std::string backupFileName(const std::string& portName, std::chrono::system_clock::time_point at) {
  // With no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
  std::string port = portName.substr(portName.find_last_of('/') + 1);
  for (char& c : port)
    if (!fileNameByte(c)) c = '-';
  // A port ending in a slash leaves nothing here, and a leading dot would make a hidden file.
  if (port.empty() || port.front() == '.') port.insert(0, "port");
  const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char time[20];
  std::strftime(time, sizeof time, "%Y%m%dT%H%M%SZ", &utc);
  return port + "-" + time + ".dat";
}

FileResult<std::string> keepBackup(const std::string& folder, const std::string& portName, const StepProgram& held,
                                   std::chrono::system_clock::time_point at) {
  const auto bytes = programFileBytes(held);
  if (!bytes) return fileFailure<std::string>(kFieldTooWide);
  const std::string name = backupFileName(portName, at);
  // Drops the four characters of ".dat" so that a number can go before the extension.
  const std::string stem = folder + "/" + name.substr(0, name.size() - 4);
  for (int n = 1; n <= kMostBackupsASecond; ++n) {
    const std::string path = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".dat";
    const auto made = createFileContents(path, *bytes);
    if (made) return path;
    // Only a taken name is worth another number; other errors end the search at once.
    if (made.error() != EEXIST) return fileFailure<std::string>(made.error());
  }
  return fileFailure<std::string>(EEXIST);
}

std::optional<InputError> usableBackupFolder(const std::string& folder) {
  const std::string name = "the backup folder " + printableText(folder);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return InputError{name + ": " + fileErrorText(errno) + "; nothing sent"};
  if (!S_ISDIR(st.st_mode)) return InputError{name + " is no folder; nothing sent"};
  // Making an entry in a folder needs search permission as well as write permission.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return InputError{name + " cannot be written: " + fileErrorText(errno) + "; nothing sent"};
  return std::nullopt;
}

}  // namespace quintava::jobs
