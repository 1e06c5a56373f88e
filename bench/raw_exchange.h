#pragma once
// The protocol's exchanges done by hand on a plain descriptor: what the wire and the simulator take
// with no host code around them, the reference that tells the host's share of time and CPU.
#include <cstddef>
#include <cstdint>
#include <string>

#include "device/protocol.h"

namespace quintava::bench {

// The 50-step program the benchmarks move.
StepProgram benchProgram();

class RawExchange {
 public:
  explicit RawExchange(const std::string& path);
  ~RawExchange();
  RawExchange(const RawExchange&) = delete;
  RawExchange& operator=(const RawExchange&) = delete;
  bool ok() const { return fd_ >= 0; }
  bool download(const StepProgram& program, const DeviceSettings& settings);
  bool read();
  bool settings(const DeviceSettings& settings);

 private:
  void send(const std::uint8_t* bytes, std::size_t n);
  void send(std::uint8_t byte) { send(&byte, 1); }
  bool receive(std::size_t n);
  static void wait(int ms);
  int fd_;
};

}  // namespace quintava::bench
