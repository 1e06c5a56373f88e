#pragma once
// A station's loop: a unit scanned (or Enter) takes the next free port in the job's order, is
// written and verified there while the next is scanned, and its tile shows how far it is and how it
// ended. The programming itself is the runner's: this class only schedules, counts and refuses.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quintava {

enum class TileState { Waiting, Writing, Verifying, Passed, Failed };

// "waiting for a unit", "writing", "verifying", "PASS", "FAIL".
const char* tileStateWord(TileState state);

struct Tile {
  std::string port;  // as the job names it
  std::string unit;  // the serial of the unit on it, empty for none (or a job without serials)
  TileState state = TileState::Waiting;
  int percent = 0;   // of the whole unit's work
  std::string why;   // a failure in the shared words
  double seconds = 0;
  int attempts = 0;
  bool busy() const { return state == TileState::Writing || state == TileState::Verifying; }
};

struct UnitRecord {
  std::string unit, port;
  bool passed = false;
  std::string why;
  double seconds = 0;
  int attempts = 1;
};

struct StationTotals {
  int units = 0, passed = 0, failed = 0;
  // Passed of those done, in per cent; 0 while none is done.
  double yield() const { return units == 0 ? 0 : 100.0 * passed / units; }
};

struct UnitResult {
  bool passed = false;
  std::string why;
  int attempts = 1;
  double seconds = 0;
};

// How far a unit is: its phase (Writing or Verifying) and the per cent of the whole.
using UnitProgress = std::function<void(TileState phase, int percent)>;
// Programs the unit `unit` on port `port` (its index in the job) and says how it went.
using UnitRunner = std::function<UnitResult(std::size_t port, const std::string& unit, const UnitProgress& progress)>;

struct StationEvent {
  enum Kind { Started, Finished, Refused } kind;
  std::optional<std::size_t> port;
  std::string unit;
  std::string text;  // the line a supervisor's log shows
};

struct Verdict {
  bool started = false;
  std::optional<std::size_t> port;
  std::string words;  // why it was refused, or where the unit goes
};

class StationLoop {
 public:
  StationLoop(std::vector<std::string> ports, bool serials, UnitRunner runner,
              std::function<void(const StationEvent&)> events = {});
  ~StationLoop();  // waits for the units in progress
  StationLoop(const StationLoop&) = delete;
  StationLoop& operator=(const StationLoop&) = delete;

  // take, rerun and stop are called from one thread (the one that reads the scanner).
  // One line as the scanner or the keyboard gave it: "SERIAL" or "PORT:SERIAL" (PORT as the job
  // names it, or its tile's number), or an empty line (Enter) in a job without serials.
  Verdict take(const std::string& line);
  // The unit that failed on `port` once more.
  Verdict rerun(std::size_t port);
  // No unit starts after this; those in progress finish.
  void stop();
  bool stopped() const;
  // Until no unit is in progress (each that finished told to the events).
  void waitIdle();
  // Until `count` units have finished and been told (or none is in progress after stop()).
  void waitFinished(int count);

  std::vector<Tile> tiles() const;
  // Whether a port can take a unit now; whether a unit is in progress.
  bool anyFree() const;
  bool anyBusy() const;
  StationTotals totals() const;
  // The units finished, the last first.
  std::vector<UnitRecord> recent(std::size_t most) const;

 private:
  Verdict start(std::size_t port, const std::string& unit);
  void run(std::size_t port, std::string unit);
  void emit(const StationEvent& event);
  std::optional<std::size_t> portNamed(const std::string& name) const;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Tile> tiles_;
  std::vector<std::thread> workers_;  // one a port, joined before the next unit there
  bool serials_;
  UnitRunner runner_;
  std::function<void(const StationEvent&)> events_;
  std::mutex eventMutex_;
  bool stopped_ = false;
  int running_ = 0;  // units begun and not yet told as finished
  int told_ = 0;     // units finished and told
  StationTotals totals_;
  std::vector<UnitRecord> done_;
};

}  // namespace quintava
