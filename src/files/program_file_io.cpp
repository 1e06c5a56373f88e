#include "files/program_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "files/durable_file.h"
#include "files/program_file.h"
#include "files/safe_open.h"

namespace quintava {

SaveOutcome saveProgramTo(const std::string& path, StepProgram& program) {
  int cause = 0;
  return saveProgramTo(path, program, cause);
}

SaveOutcome saveProgramTo(const std::string& path, StepProgram& program, int& cause) {
  cause = 0;
  const auto bytes = programFileBytes(program);
  if (!bytes) return SaveOutcome::Failed;
  if (const auto written = replaceFileContents(path, *bytes); !written) {
    cause = written.error();
    return SaveOutcome::Failed;
  }
  markProgramSaved(program);
  return SaveOutcome::Saved;
}

LoadOutcome loadProgramFrom(const std::string& path, StepProgram& program) {
  int cause = 0;
  return loadProgramFrom(path, program, cause);
}

LoadOutcome loadProgramFrom(const std::string& path, StepProgram& program, int& cause) {
  cause = 0;
  auto opened = openRegularFile(path);
  if (!opened) {
    cause = opened.error();
    return LoadOutcome::NotReadable;
  }
  const UniqueFd file = std::move(*opened);

  ProgramFileParser parser;
  std::array<char, 4096> buffer{};
  std::size_t total = 0;
  while (parser.state() == ProgramFileParser::State::Reading) {
    if (total >= kProgramFileReadLimit) return LoadOutcome::Incorrect;
    const ssize_t n = ::read(file.get(), buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      cause = errno;
      return LoadOutcome::NotReadable;
    }
    if (n == 0) {
      parser.finish();
      break;
    }
    total += static_cast<std::size_t>(n);
    parser.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
  if (parser.state() != ProgramFileParser::State::Complete) return LoadOutcome::Incorrect;
  applyLoadedProgram(program, parser.content());
  return LoadOutcome::Loaded;
}

}  // namespace quintava
