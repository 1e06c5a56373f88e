/*
 * Programs units side by side, at most one for each port, each on its own thread. take() turns a
 * line into a port and a serial, start() checks and claims the port and launches the thread, and
 * run() calls the runner, stores the result and reports it. mutex_ guards the tiles' progress, the
 * records and the counters; eventMutex_ lets out one event at a time. Where both are held,
 * eventMutex_ is taken first, so emit() must not be called with mutex_ held.
 */
#include "station/station_loop.h"

#include <algorithm>
#include <cstdio>

namespace quintava {
namespace {

// A serial longer than this is no serial but a scanner gone wrong (or a paste).
constexpr std::size_t kMaxSerialLength = 64;

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string secondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

}  // namespace

const char* tileStateWord(TileState state) {
  switch (state) {
    case TileState::Waiting: return "waiting for a unit";
    case TileState::Writing: return "writing";
    case TileState::Verifying: return "verifying";
    case TileState::Passed: return "PASS";
    case TileState::Failed: return "FAIL";
  }
  return "";
}

StationLoop::StationLoop(std::vector<std::string> ports, bool serials, UnitRunner runner,
                         std::function<void(const StationEvent&)> events)
    : workers_(ports.size()), serials_(serials), runner_(std::move(runner)), events_(std::move(events)) {
  for (std::string& port : ports) {
    tiles_.emplace_back();
    tiles_.back().port = std::move(port);
  }
}

StationLoop::~StationLoop() {
  // Waits for running units rather than breaking them off. The joins are needed as well, since
  // destroying a joinable std::thread ends the process.
  waitIdle();
  for (std::thread& worker : workers_)
    if (worker.joinable()) worker.join();
}

std::optional<std::size_t> StationLoop::portNamed(const std::string& name) const {
  // Matches the name or the number counted from 1, so "2" gives index 1. Names do not change after
  // construction, so no lock is taken.
  for (std::size_t i = 0; i < tiles_.size(); ++i)
    if (tiles_[i].port == name || std::to_string(i + 1) == name) return i;
  return std::nullopt;
}

Verdict StationLoop::take(const std::string& line) {
  std::string unit = trimmed(line);
  std::optional<std::size_t> port;
  // PORT:SERIAL, where a port's name may hold colons itself (usb:..., path:...): the longest name that fits.
  std::size_t longest = 0;
  // With ports "usb:1" and "usb:1:2", the line "usb:1:2:SN7" fits both; the longer one wins and
  // the serial is "SN7". A number works the same way: "2:SN7" means the second port.
  for (std::size_t i = 0; i < tiles_.size(); ++i)
    for (const std::string& name : {tiles_[i].port, std::to_string(i + 1)})
      if (unit.size() > name.size() && unit.compare(0, name.size(), name) == 0 && unit[name.size()] == ':' &&
          name.size() > longest)
        longest = name.size(), port = i;
  if (port) unit = trimmed(unit.substr(longest + 1));

  Verdict refused;
  // Without serials an empty line means the next free port and "2:" means port 2. Text after a
  // port's colon is dropped, while text without a port is refused.
  if (!serials_) {
    if (!unit.empty() && !port) {
      refused.words = "this job has no serials: Enter starts the next free port";
      emit({StationEvent::Refused, std::nullopt, unit, "refused: " + refused.words});
      return refused;
    }
    unit.clear();
  } else {
    // Bytes from 0x80 up are accepted. The cast to unsigned char matters for them: as a signed
    // char they would be negative and count as control characters.
    std::string problem;
    if (unit.empty())
      problem = "scan the unit's serial";
    else if (unit.size() > kMaxSerialLength)
      problem = "a serial of at most " + std::to_string(kMaxSerialLength) + " characters";
    else if (std::any_of(unit.begin(), unit.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
      problem = "a serial of printable characters";
    if (!problem.empty()) {
      refused.words = problem;
      emit({StationEvent::Refused, port, "", "refused: " + problem});
      return refused;
    }
  }
  // Only picks a candidate, the first port not busy. The lock is gone again before start(), which
  // therefore checks the port once more.
  if (!port) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i = 0; i < tiles_.size() && !port; ++i)
      if (!tiles_[i].busy()) port = i;
  }
  if (!port) {
    refused.words = "every port is busy: scan it again when one is free";
    emit({StationEvent::Refused, std::nullopt, unit, "refused: " + (unit.empty() ? "" : unit + ": ") + refused.words});
    return refused;
  }
  return start(*port, unit);
}

Verdict StationLoop::rerun(std::size_t port) {
  std::string unit;
  {
    // The block ends before start() is called, because start() locks the same mutex, which cannot
    // be locked twice by one thread.
    std::lock_guard<std::mutex> lock(mutex_);
    if (port >= tiles_.size() || tiles_[port].state != TileState::Failed) {
      Verdict refused;
      refused.words = "only a unit that failed is run again";
      return refused;
    }
    unit = tiles_[port].unit;
  }
  return start(port, unit);
}

Verdict StationLoop::start(std::size_t port, const std::string& unit) {
  Verdict verdict;
  verdict.port = port;
  // The checks and the claim of the tile below happen under one lock, so two callers cannot both
  // get the same port.
  std::unique_lock<std::mutex> lock(mutex_);
  Tile& tile = tiles_[port];
  if (stopped_)
    verdict.words = "the station is stopping: no unit starts";
  else if (tile.busy())
    verdict.words = tile.port + " is busy with " + (tile.unit.empty() ? "a unit" : tile.unit);
  else if (!unit.empty())
    for (const Tile& other : tiles_)
      if (other.unit == unit && other.busy()) verdict.words = unit + " is being programmed on " + other.port;
  // A unit that failed may be started again on any port; one that passed may not within this run.
  // Units without a serial cannot be told apart, so they skip this check.
  if (verdict.words.empty() && !unit.empty())
    for (const UnitRecord& record : done_)
      if (record.unit == unit && record.passed) {
        verdict.words = unit + " already passed in this run, on " + record.port;
        break;
      }
  if (!verdict.words.empty()) {
    lock.unlock();
    emit({StationEvent::Refused, port, unit, "refused: " + verdict.words});
    return verdict;
  }
  tile.unit = unit;
  tile.state = TileState::Writing;
  tile.percent = 0;
  tile.why.clear();
  tile.seconds = 0;
  // Counted here and not in the worker, so waitIdle() already sees the unit before its thread
  // exists.
  ++running_;
  std::thread last = std::move(workers_[port]);
  const std::string portName = tile.port;
  // Released before the join: the old worker still needs mutex_ to lower running_, and waiting for
  // it under the lock would deadlock.
  lock.unlock();
  // The port's last worker is past its result; it may still be telling it.
  if (last.joinable()) last.join();
  verdict.started = true;
  verdict.words = (unit.empty() ? "a unit" : unit) + " on " + portName;
  emit({StationEvent::Started, port, unit, portName + ": " + (unit.empty() ? "" : unit + ": ") + "writing"});
  std::thread worker(&StationLoop::run, this, port, unit);
  lock.lock();
  workers_[port] = std::move(worker);
  return verdict;
}

void StationLoop::run(std::size_t port, std::string unit) {
  // The runner works without a lock, so ports do not hold each other up; only storing the progress
  // takes it.
  const UnitResult result = runner_(port, unit, [this, port](TileState phase, int percent) {
    std::lock_guard<std::mutex> lock(mutex_);
    tiles_[port].state = phase;
    tiles_[port].percent = std::clamp(percent, 0, 100);
    changed_.notify_all();
  });
  std::string text;
  // Told before the port can take its next unit, so that a log never shows that one first.
  std::lock_guard<std::mutex> told(eventMutex_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Tile& tile = tiles_[port];
    tile.state = result.passed ? TileState::Passed : TileState::Failed;
    tile.percent = 100;
    tile.why = result.why;
    tile.seconds = result.seconds;
    tile.attempts = result.attempts;
    ++totals_.units;
    ++(result.passed ? totals_.passed : totals_.failed);
    done_.push_back({unit, tile.port, result.passed, result.why, result.seconds, result.attempts});
    text = tile.port + ": " + (unit.empty() ? "" : unit + ": ") + (result.passed ? "PASS" : "FAIL");
  }
  if (!result.passed) text += ": " + result.why;
  text += " (" + secondsText(result.seconds);
  if (result.attempts > 1) text += ", attempt " + std::to_string(result.attempts);
  // mutex_ is free here, so the handler may ask for tiles() or totals(). It must not call anything
  // that emits an event, as eventMutex_ is held.
  if (events_) events_({StationEvent::Finished, port, unit, text + ")"});
  std::lock_guard<std::mutex> lock(mutex_);
  // Lowered only after the event was told, so waitIdle() and waitFinished() return with the result
  // already reported.
  --running_;
  ++told_;
  changed_.notify_all();
}

void StationLoop::emit(const StationEvent& event) {
  if (!events_) return;
  std::lock_guard<std::mutex> lock(eventMutex_);
  events_(event);
}

void StationLoop::stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only keeps new units from starting; those in progress run to their end. The notification wakes
  // waitFinished(), whose condition depends on this flag.
  stopped_ = true;
  changed_.notify_all();
}

bool StationLoop::stopped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stopped_;
}

void StationLoop::waitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return running_ == 0; });
}

void StationLoop::waitFinished(int count) {
  std::unique_lock<std::mutex> lock(mutex_);
  // `count` is the total since construction, not since this call. Once stopped and idle the total
  // can no longer grow, so waiting on would never end.
  changed_.wait(lock, [this, count] { return told_ >= count || (stopped_ && running_ == 0); });
}

bool StationLoop::anyFree() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::any_of(tiles_.begin(), tiles_.end(), [](const Tile& t) { return !t.busy(); });
}

bool StationLoop::anyBusy() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_ > 0;
}

std::vector<Tile> StationLoop::tiles() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tiles_;
}

StationTotals StationLoop::totals() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return totals_;
}

std::vector<UnitRecord> StationLoop::recent(std::size_t most) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // done_ has the oldest first, so it is read from the back. The minimum keeps the range inside
  // it: asking for 3 when 2 are done gives 2.
  std::vector<UnitRecord> last(done_.rbegin(), done_.rbegin() + static_cast<std::ptrdiff_t>(std::min(most, done_.size())));
  return last;
}

}  // namespace quintava
