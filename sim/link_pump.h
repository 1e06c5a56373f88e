#pragma once
// Moves bytes between a line (pseudo-terminal master or serial device) and the controller engine.
#include <chrono>
#include <cstdint>
#include <functional>

#include "device/protocol.h"

#include "sim/controller_engine.h"
#include "sim/wire_schedule.h"

namespace quintava::sim {

struct PumpOptions {
  bool pace = true;                                  // replies at the speed of a 2400 baud wire
  std::chrono::nanoseconds byteTime{kWireByteTime};  // 10 bits at 2400 baud
  std::chrono::milliseconds quietAfter{1000};        // a half record older than this is dropped
  int stopFd = -1;  // readable: replies still being paced out are abandoned
};

enum class PumpStatus { Ok, PeerGone };

class LinkPump {
 public:
  // tap, when given, sees every byte that arrives from the host.
  LinkPump(int fd, ControllerEngine& engine, PumpOptions options,
           std::function<void(std::uint8_t)> tap = {});
  // Runs when the engine has stored a record, before its reply goes out: a controller acknowledges
  // what its EEPROM holds.
  void onStored(std::function<void()> stored) { stored_ = std::move(stored); }

  // Call when fd is readable: reads what is there and writes the engine's answers.
  PumpStatus pump();
  // Milliseconds until a half record times out, or -1 when nothing is pending; for poll.
  int timeoutMs() const;
  // Call when poll timed out.
  void tick();

 private:
  void write(const std::vector<std::uint8_t>& bytes);
  bool waitUntil(WireSchedule::Clock::time_point due) const;  // false: stopFd asked to stop

  int fd_;
  ControllerEngine& engine_;
  PumpOptions options_;
  std::function<void(std::uint8_t)> tap_;
  std::function<void()> stored_;
  std::chrono::steady_clock::time_point lastByte_{};
  WireSchedule wire_;
};

// Serves the engine on fd until stopFd becomes readable or the peer goes away.
void serveUntil(int fd, int stopFd, ControllerEngine& engine, PumpOptions options,
                std::function<void(std::uint8_t)> tap = {});

}  // namespace quintava::sim
