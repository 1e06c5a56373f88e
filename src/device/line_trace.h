#pragma once
// A record of everything on the line for bug reports, kept when QUINTAVA_TRACE names a file.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quintava {

// Only a regular file is traced into, opened without waiting and closed on exec, so a FIFO or a
// pipe can neither block the start nor end the program. A trace that cannot be written says so
// once on stderr and goes off; it never changes a transfer.
class LineTrace {
 public:
  // Off when path is empty. The file is appended to, so several runs can share it; each run
  // starts with a header (date, version, process).
  explicit LineTrace(const std::string& path);
  // The file named by QUINTAVA_TRACE, or off.
  static LineTrace fromEnvironment();

  // The same trace file, its lines tagged with `tag` ("COM2"): several lines traced at once by one
  // program share one file and one header.
  LineTrace tagged(std::string tag) const;

  bool enabled() const { return sink_ && sink_->on.load(); }
  void sent(std::uint8_t byte);
  void received(std::uint8_t byte);
  void drained(const std::vector<std::uint8_t>& bytes);
  // open, close, disconnect, time-out and the like.
  void event(std::string_view text);

 private:
  void line(std::string_view text);

  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  struct Sink {
    std::mutex mutex;
    std::unique_ptr<std::FILE, Closer> file;
    std::atomic<bool> on{false};
    std::chrono::steady_clock::time_point start;
    std::string path;
  };
  LineTrace() = default;
  void failLocked(const std::string& why);
  void lineLocked(std::string_view text);

  std::shared_ptr<Sink> sink_;
  std::string tag_;
};

}  // namespace quintava
