/*
 * Sends lines, JSON and raw bytes to the standard streams, flushing after each. check keeps the
 * first stdout error in stdoutError. stdoutWritten hands it back at the end, however many prints
 * came between.
 */
#include "cli/output.h"

#include <sys/ioctl.h>

#include <cerrno>

#include "files/name_text.h"

namespace quintava::cli {

namespace {

int stdoutError = 0;

// EIO stands in when the stream is marked failed but errno is 0; a failure on stderr is not
// recorded.
void check(std::FILE* stream) {
  if ((std::fflush(stream) != 0 || std::ferror(stream)) && stream == stdout && stdoutError == 0)
    stdoutError = errno != 0 ? errno : EIO;
}

// dump throws on text that is not UTF-8, so keys and values are rebuilt first, at every depth.
nlohmann::json validUtf8(const nlohmann::json& value) {
  if (value.is_string()) return validUtf8Text(value.get<std::string>());
  if (value.is_object()) {
    nlohmann::json out = nlohmann::json::object();
    for (auto it = value.begin(); it != value.end(); ++it) out[validUtf8Text(it.key())] = validUtf8(it.value());
    return out;
  }
  if (value.is_array()) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& item : value) out.push_back(validUtf8(item));
    return out;
  }
  return value;
}

}  // namespace

void printLine(std::FILE* stream, const std::string& text) {
  std::fputs((printableText(text) + "\n").c_str(), stream);
  check(stream);
}

void printJson(const nlohmann::json& object) {
  std::fputs((validUtf8(object).dump() + "\n").c_str(), stdout);
  check(stdout);
}

void printBytes(const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  check(stdout);
}

int fail(int status, const std::string& text) {
  printLine(stderr, "quintava-cli: " + text);
  return status;
}

std::size_t terminalWidth(int fd) {
  winsize ws{};
  return ::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : 80;
}

bool stdoutWritten() {
  check(stdout);
  // Later calls may have changed errno, so the kept error is put back.
  if (stdoutError != 0) errno = stdoutError;
  return stdoutError == 0;
}

}  // namespace quintava::cli
