/*
 * Writes time-stamped lines to a trace file through a Sink that tagged copies share. The public
 * calls test enabled() without the lock, then line() takes the mutex, adds the tag and hands over
 * to lineLocked, which writes and flushes. A failure on the way ends in failLocked, which switches
 * tracing off for every copy of the same sink.
 */
#include "device/line_trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "files/safe_open.h"
#include "model/version.h"

namespace quintava {

namespace {

std::string byteText(const char* direction, std::uint8_t byte) {
  char buf[32];
  // Only printable ASCII is also shown as a character: 0x41 sent gives "> 41 'A'", while 0x0D
  // gives just its hex digits.
  const bool printable = byte >= 0x20 && byte < 0x7F;
  std::snprintf(buf, sizeof buf, "%s %02X%s%c%s", direction, byte, printable ? " '" : "",
                printable ? static_cast<char>(byte) : ' ', printable ? "'" : "");
  return buf;
}

}  // namespace

LineTrace::LineTrace(const std::string& path) : sink_(std::make_shared<Sink>()) {
  sink_->start = std::chrono::steady_clock::now();
  sink_->path = path;
  if (path.empty()) return;
  std::lock_guard<std::mutex> hold(sink_->mutex);
  // Checked before it is opened: a device named here is never opened (that would raise its DTR),
  // and a link planted by another user is not followed.
  auto opened = openRegularFileForAppending(path, 0644);
  if (!opened) {
    failLocked(opened.errorText());
    return;
  }
  sink_->file.reset(::fdopen(opened->get(), "a"));
  // If fdopen fails, the descriptor still belongs to `opened`, which is why it is released only
  // after this check.
  if (!sink_->file) {
    failLocked(std::strerror(errno));
    return;
  }
  (void)opened->release();  // the stream owns it now
  // Set before the header is written, so that a failing header can switch it off again through
  // failLocked.
  sink_->on = true;
  char date[32] = "";
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S %z", std::localtime(&now));
  lineLocked(std::string("trace begins ") + date + ", quintava " + kVersion + ", pid " + std::to_string(::getpid()));
}

LineTrace LineTrace::tagged(std::string tag) const {
  LineTrace copy;
  copy.sink_ = sink_;
  copy.tag_ = std::move(tag);
  return copy;
}

// The caller must hold the sink's mutex, since this closes the file that other copies may be about
// to use.
void LineTrace::failLocked(const std::string& why) {
  sink_->on = false;
  sink_->file.reset();
  const std::string text =
      "quintava: line trace " + sink_->path + " cannot be written (" + why + "); tracing is off\n";
  (void)!::write(STDERR_FILENO, text.data(), text.size());
}

LineTrace LineTrace::fromEnvironment() {
  const char* path = std::getenv("QUINTAVA_TRACE");
  return LineTrace(path != nullptr ? path : "");
}

void LineTrace::sent(std::uint8_t byte) {
  if (enabled()) line(byteText(">", byte));
}

void LineTrace::received(std::uint8_t byte) {
  if (enabled()) line(byteText("<", byte));
}

void LineTrace::drained(const std::vector<std::uint8_t>& bytes) {
  if (!enabled() || bytes.empty()) return;
  std::string text = "drained " + std::to_string(bytes.size()) + ":";
  char hex[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(hex, sizeof hex, " %02X", b);
    text += hex;
  }
  line(text);
}

void LineTrace::event(std::string_view text) {
  if (enabled()) line(text);
}

void LineTrace::line(std::string_view text) {
  std::lock_guard<std::mutex> hold(sink_->mutex);
  // Checked again under the lock: another thread's failure may have closed the file since
  // enabled() was read.
  if (!sink_->file) return;
  lineLocked(tag_.empty() ? std::string(text) : tag_ + " " + std::string(text));
}

void LineTrace::lineLocked(std::string_view text) {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - sink_->start).count();
  const bool written =
      std::fprintf(sink_->file.get(), "%11.6f %.*s\n", seconds, static_cast<int>(text.size()), text.data()) > 0;
  // Kept on disk at once: a trace is wanted most when the program did not end well.
  if (std::fflush(sink_->file.get()) != 0 || !written) failLocked(std::strerror(errno));
}

}  // namespace quintava
