/*
 * Moves step programs between memory and disk in whole steps: a save is encoded completely before
 * the disk is touched, and a load is parsed completely before the program changes. Loading goes
 * through readProgramFile, which feeds pieces of up to 4096 bytes to the parser until it stops
 * asking for more.
 */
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

FileResult<> saveProgramTo(const std::string& path, StepProgram& program) {
  const auto bytes = programFileBytes(program);
  if (!bytes) return fileFailure(kFieldTooWide);
  const auto written = replaceFileContents(path, *bytes);
  if (written) markProgramSaved(program);
  return written;
}

FileResult<> loadProgramFrom(const std::string& path, StepProgram& program, DelayTexts texts) {
  const auto content = readProgramFile(path);
  if (!content) return fileFailure(content.error());
  applyLoadedProgram(program, *content);
  if (texts == DelayTexts::AsWritten) takeDelaysAsWritten(program, *content);
  return done();
}

FileResult<ProgramFileContent> readProgramFile(const std::string& path) {
  using Result = FileResult<ProgramFileContent>;
  auto opened = openRegularFile(path);
  if (!opened) return Result::failure(opened.error());
  const UniqueFd file = std::move(*opened);

  ProgramFileParser parser;
  std::array<char, 4096> buffer{};
  std::size_t total = 0;
  while (parser.state() == ProgramFileParser::State::Reading) {
    // Checked before each read, so a file that keeps the parser reading is given up after 1048576
    // bytes, or at most 4095 more.
    if (total >= kProgramFileReadLimit) return Result::failure(kIncorrectContents);
    const ssize_t n = ::read(file.get(), buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Result::failure(errno);
    }
    if (n == 0) {
      // Only here does the parser learn that no more bytes come; a file that ended too early is
      // then caught by the state check after the loop.
      parser.finish();
      break;
    }
    total += static_cast<std::size_t>(n);
    parser.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
  if (parser.state() != ProgramFileParser::State::Complete) return Result::failure(kIncorrectContents);
  return parser.content();
}

}  // namespace quintava
