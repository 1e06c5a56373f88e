#pragma once
// A simulated serial wire for the benchmarks and the soak. The host opens a pseudo-terminal through a
// symlink (QUINTAVA_COM1), as it opens a real port; a relay carries its bytes to the controller at the
// pace of a 2400 baud wire and the controller's replies back. The controller end can be swapped while
// the host stays open, which is what a controller that loses power and comes back looks like from
// the host's side of a real wire: silence, then answers again.
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <chrono>

#include "device/protocol.h"
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sim/controller_engine.h"
#include "sim/eeprom.h"
#include "sim/faults.h"

namespace quintava::bench {

constexpr std::chrono::nanoseconds kByteTime = kWireByteTime;  // 10 bits at 2400 baud

// The controller's end of the wire.
class Controller {
 public:
  virtual ~Controller() = default;
  // The descriptor the relay writes host bytes to and reads replies from.
  virtual int fd() const = 0;
  // The EEPROM at this moment, when it can be known.
  virtual std::optional<sim::Eeprom> eeprom() = 0;
  virtual std::string kind() const = 0;
  // Dies where it stands, as a controller that loses power: its end of the line goes dead.
  virtual void kill() = 0;
};

struct ControllerSetup {
  bool pace = true;
  int dribbleMs = 0;  // above 0: one reply byte every this many milliseconds
  sim::Faults faults;
  sim::Eeprom eeprom = sim::blankEeprom();
  std::string workDir;  // for files the controller keeps (the simulator's EEPROM file)
};

// The simulator's engine and pump run in this process on a pseudo-terminal of their own.
std::unique_ptr<Controller> startEngineController(const ControllerSetup& setup);
// The quintava-sim program, started on a pseudo-terminal link; null when it is not built or
// does not come up.
std::unique_ptr<Controller> startSimProcess(const ControllerSetup& setup);
// The program when it is there, else the engine in this process.
std::unique_ptr<Controller> startController(const ControllerSetup& setup, bool preferProcess = true);
std::string simBinary();

class Wire {
 public:
  // Creates the host's pseudo-terminal and points linkPath at it.
  Wire(std::string linkPath, bool pace);
  ~Wire();
  Wire(const Wire&) = delete;
  Wire& operator=(const Wire&) = delete;

  // The controller at the other end; null leaves the wire dead (bytes from the host are lost).
  // Returns once the relay has let go of the one before.
  void attach(std::shared_ptr<Controller> controller);
  const std::string& link() const { return link_; }

 private:
  void run();
  void takeUp(std::shared_ptr<Controller>& controller, bool& dead);

  std::string link_;
  bool pace_;
  int hostMaster_ = -1, hostSlave_ = -1;
  int wake_[2] = {-1, -1};
  std::mutex mutex_;
  std::shared_ptr<Controller> controller_;
  std::condition_variable taken_;
  unsigned attached_ = 0, takenUp_ = 0;  // attach calls made, and those the relay has taken up
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace quintava::bench
