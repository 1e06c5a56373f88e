/*
 * Keeps the output names of a program in a text file beside it, one "N=name" line for each named
 * output. Reading goes from path to bytes to parsed names, and a failure on the way ends up as
 * text in the result's problem while its names stay at their defaults. Writing builds the same
 * format and replaces the file as a whole.
 */
#include "files/names_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "files/durable_file.h"
#include "files/program_file_path.h"
#include "files/safe_open.h"

namespace quintava {

namespace {

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string namesFilePath(const std::string& programPath) { return besideProgram(programPath, kNamesFileEnding); }

// Outputs count from 1 in the file and from 0 in the array: "lamp" at index 2 becomes "3=lamp".
// Unnamed outputs get no line, so without names the text is empty.
std::string namesFileText(const OutputNames& names) {
  std::string text;
  for (int k = 0; k < kOutputCount; ++k)
    if (!names.name[static_cast<std::size_t>(k)].empty())
      text += std::to_string(k + 1) + "=" + names.name[static_cast<std::size_t>(k)] + "\n";
  return text;
}

// The first bad line ends the parse with its message, and names read before it are not returned.
std::variant<OutputNames, std::string> parseNamesText(std::string_view text) {
  OutputNames names;
  std::array<bool, kOutputCount> given{};
  int lineNumber = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Blank lines count too, so the number in a message matches what an editor shows.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    if (trimmed(line).empty()) continue;
    // Only the first '=' splits the line: "2=a=b" offers "a=b" as the name of output 2.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return where + "no '=' (each line is N=name)";
    const std::string_view number = trimmed(line.substr(0, equals));
    static_assert(kOutputCount <= 9, "one digit names an output");
    if (number.size() != 1 || number[0] < '1' || number[0] > '0' + kOutputCount)
      return where + "\"" + std::string(number) + "\" is not an output " + rangeText({1, kOutputCount});
    const auto k = static_cast<std::size_t>(number[0] - '1');
    if (given[k]) return where + "output " + std::string(number) + " is named twice";
    // Marked before the name is looked at, so "3=" followed by "3=lamp" is refused as named twice.
    given[k] = true;
    const std::string_view name = trimmed(line.substr(equals + 1));
    if (name.empty()) continue;
    if (const auto problem = outputNameProblem(name))
      return where + "the name of output " + std::string(number) + ": " + *problem;
    names.name[k] = std::string(name);
  }
  return names;
}

NamesRead readNamesFor(const std::string& programPath) {
  NamesRead read;
  read.path = namesFilePath(programPath);
  const auto bytes = readRegularFile(read.path, kNamesFileReadLimit);
  if (!bytes) {
    // A missing file is the ordinary case of a program without names and is no problem.
    if (bytes.error() != ENOENT) read.problem = bytes.errorText();
    return read;
  }
  if (bytes->size() > kNamesFileReadLimit) {
    read.problem = "longer than 4 KiB, no names file";
    return read;
  }
  auto parsed = parseNamesText(*bytes);
  if (auto* problem = std::get_if<std::string>(&parsed)) read.problem = std::move(*problem);
  else read.names = std::get<OutputNames>(parsed);
  return read;
}

FileResult<> writeNamesFor(const std::string& programPath, const OutputNames& names) {
  const std::string path = namesFilePath(programPath);
  // Without names no file is created, but an existing one is overwritten with the empty text, or
  // its old names would come back at the next load. lstat also counts a dangling link as existing.
  if (!names.any()) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? done() : fileFailure(errno);
  }
  return replaceFileContents(path, namesFileText(names));
}

}  // namespace quintava
