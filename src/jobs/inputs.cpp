/*
 * Turns a job's file arguments into checked values, or into one message ready to show. The loaders
 * return a Checked that holds either a value or an error, while writableOut returns an error or
 * nothing. Low-level errors are reworded here with the file's printable name. A missing default
 * settings file or port file is no failure: built-in defaults take its place.
 */
#include "jobs/inputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_result.h"
#include "files/name_text.h"
#include "files/path_parts.h"
#include "files/port_config_file.h"
#include "files/program_file.h"
#include "files/program_file_io.h"
#include "files/safe_open.h"
#include "files/settings_file.h"
#include "model/program_ranges.h"

namespace quintava::jobs {

namespace {

// T appears only in the return type, so each call has to name it.
template <typename T>
Checked<T> refused(const std::string& message) {
  return {std::nullopt, {message}};
}

// The bytes are consumed by reading, so on a pipe a second call would not see the same program
// again.
Checked<StepProgram> fromStandardInput(DelayTexts texts) {
  const auto bytes = readUpTo(STDIN_FILENO, kProgramFileReadLimit);
  if (!bytes) return refused<StepProgram>("Load error ! standard input: " + bytes.errorText());
  const auto content = parseProgramFile(*bytes);
  if (!content) return refused<StepProgram>("Incorrect file ! standard input is not a step program");
  StepProgram program;
  // The program is initialised before the content is applied, as for a named file below, so both
  // sources start from the same state.
  initStepProgram(program);
  applyLoadedProgram(program, *content);
  // The delays are taken again from the same content after it is applied; the other order would
  // let applyLoadedProgram have the last word.
  if (texts == DelayTexts::AsWritten) takeDelaysAsWritten(program, *content);
  return {program, {}};
}

}  // namespace

Checked<StepProgram> programFrom(const std::string& file, bool sending, DelayTexts texts) {
  Checked<StepProgram> loaded;
  if (file == "-") {
    loaded = fromStandardInput(texts);
  } else {
    StepProgram program;
    initStepProgram(program);
    const std::string name = printableText(file);
    const auto read = loadProgramFrom(file, program, texts);
    if (read.error() == kIncorrectContents)
      return refused<StepProgram>("Incorrect file ! " + name + " is not a step program");
    if (!read) return refused<StepProgram>("Load error ! " + name + ": " + read.errorText());
    loaded = {program, {}};
  }
  // Range checks apply only when sending, so a program that is merely shown may hold values the
  // controller could not.
  if (!loaded || !sending) return loaded;
  // What the controller cannot hold would go out cut to a byte: refused, every value named.
  const auto problems = rangeProblems(*loaded.value);
  if (problems.empty()) return loaded;
  std::string text = (file == "-" ? std::string("standard input") : printableText(file)) + ": out of range, nothing sent:";
  // The problems share one message: a space before the first, "; " before each later one.
  for (std::size_t i = 0; i < problems.size(); ++i) text += (i ? "; " : " ") + rangeProblemText(problems[i]);
  return refused<StepProgram>(text);
}

// Only an empty name can fall back to the defaults; a file the caller named must exist, even if it
// is the default name spelled out.
Checked<DeviceSettings> settingsFrom(const std::string& file, bool sending) {
  const std::string path = file.empty() ? std::string(kSettingsFileName) : file;
  std::string problem;
  const auto read = readSettingsFileStrictly(path, problem);
  if (read) return {*read, {}};
  // No quintava.stp: the controller's defaults, as the program starts with.
  if (file.empty() && read.error() == ENOENT) return {DeviceSettings{}, {}};
  const std::string name = printableText(path);
  // The same failure ends differently for the two kinds of command, so the wording follows the
  // caller's flag.
  const std::string consequence = sending ? "nothing sent" : "the program is shown without them";
  if (read.error() == kIncorrectContents)
    return refused<DeviceSettings>("settings file " + name + " is incorrect (" + problem +
                                   "): five bytes, each 0 or 1; " + consequence);
  return refused<DeviceSettings>("settings file " + name + " cannot be read: " + fileErrorText(read.error()) + "; " +
                                 consequence);
}

Checked<PortTarget> configuredPort() {
  const PortConfigReading reading = readPortConfigFile(kPortConfigFileName, kComPorts);
  switch (reading.status) {
    // The stored index counts from 0 and the names from 1, so index 0 gives COM1 and index 3 gives
    // COM4. The parse result is dereferenced unchecked, so parsePort must accept each name built
    // here.
    case PortConfigStatus::Usable: return {*parsePort("COM" + std::to_string(*reading.portIndex + 1)), {}};
    case PortConfigStatus::Unreadable:
      if (reading.error == ENOENT) return {*parsePort("COM1"), {}};
      return refused<PortTarget>(std::string(kPortConfigFileName) + " cannot be read: " + fileErrorText(reading.error) +
                                 "; name the port with -p");
    // Leaves the switch for the refusal below it.
    case PortConfigStatus::Incorrect: break;
  }
  return refused<PortTarget>(std::string(kPortConfigFileName) +
                             " is incorrect: it names no port COM1 to COM4; name the port with -p");
}

// Checks run from the path inwards: the place itself, then what already stands there, then the
// folder. The first one to fail gives the message, and nothing returned means OUT passed them all.
std::optional<InputError> writableOut(const std::string& out) {
  if (out == "-") return std::nullopt;
  const std::string name = printableText(out);
  const auto at = placeName(out);
  // For these two errors the message leaves out the folder, which the general case below puts in
  // front of the reason.
  if (!at && (at.error() == kForeignLink || at.error() == ELOOP))
    return InputError{name + " cannot be written: " + fileErrorText(at.error())};
  // Else a folder on the way is missing, no folder, or closed to this user.
  if (!at)
    return InputError{name + " cannot be written: " + printableText(directoryOf(out)) + ": " + fileErrorText(at.error())};
  struct stat st {};
  // The lookup is relative to the folder already held and does not follow a final symbolic link,
  // so a link is judged as a link and not by its target. When the lookup fails, st stays unused
  // and only the folder check remains.
  const bool exists = ::fstatat(at->folder.get(), at->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (const int error = exists ? nonRegularError(st.st_mode) : 0)
    return InputError{name + " cannot be written: " + fileErrorText(error)};
  if (exists && ::faccessat(at->folder.get(), at->name.c_str(), W_OK, 0) != 0)
    return InputError{name + " cannot be written: " + fileErrorText(errno)};
  // Adding or replacing a name in a folder takes both write and search permission on it, so this
  // is asked even when the file exists and is itself writable.
  if (::faccessat(at->folder.get(), ".", W_OK | X_OK, 0) != 0)
    return InputError{name + " cannot be written: " + printableText(at->folderPath) + ": " + fileErrorText(errno)};
  return std::nullopt;
}

}  // namespace quintava::jobs
