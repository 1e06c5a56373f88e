#include "device/line_trace.h"

#include <unistd.h>

#include <cstdlib>

namespace quintava {

namespace {

std::string byteText(const char* direction, std::uint8_t byte) {
  char buf[32];
  const bool printable = byte >= 0x20 && byte < 0x7F;
  std::snprintf(buf, sizeof buf, "%s %02X%s%c%s", direction, byte, printable ? " '" : "",
                printable ? static_cast<char>(byte) : ' ', printable ? "'" : "");
  return buf;
}

}  // namespace

LineTrace::LineTrace(const std::string& path) : start_(std::chrono::steady_clock::now()) {
  if (!path.empty()) file_.reset(std::fopen(path.c_str(), "a"));
  if (file_) line("trace begins, pid " + std::to_string(::getpid()));
}

LineTrace LineTrace::fromEnvironment() {
  const char* path = std::getenv("QUINTAVA_TRACE");
  return LineTrace(path != nullptr ? path : "");
}

void LineTrace::sent(std::uint8_t byte) {
  if (file_) line(byteText(">", byte));
}

void LineTrace::received(std::uint8_t byte) {
  if (file_) line(byteText("<", byte));
}

void LineTrace::drained(const std::vector<std::uint8_t>& bytes) {
  if (!file_ || bytes.empty()) return;
  std::string text = "drained " + std::to_string(bytes.size()) + ":";
  char hex[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(hex, sizeof hex, " %02X", b);
    text += hex;
  }
  line(text);
}

void LineTrace::event(std::string_view text) {
  if (file_) line(text);
}

void LineTrace::line(std::string_view text) {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  std::fprintf(file_.get(), "%11.6f %.*s\n", seconds, static_cast<int>(text.size()), text.data());
  // Kept on disk at once: a trace is wanted most when the program did not end well.
  std::fflush(file_.get());
}

}  // namespace quintava
