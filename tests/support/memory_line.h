#pragma once
// A line held in memory, for the transactions without a device: what the controller sends is given
// in advance, or is what a peer (the simulator's engine) answers to each byte the line takes. From a
// chosen byte on the line takes nothing more, as a full queue, a cancelled or a closed line does.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "device/byte_line.h"

namespace quintava::test {

class MemoryLine final : public ByteLine {
 public:
  using Peer = std::function<std::vector<std::uint8_t>(std::uint8_t)>;

  MemoryLine() = default;
  // The controller's bytes in advance: each receive takes the next one.
  MemoryLine(const std::uint8_t* replies, std::size_t size) : waiting_(replies, replies + size) {}
  // What `peer` answers to each byte the line takes.
  explicit MemoryLine(Peer peer) : peer_(std::move(peer)) {}

  // Bytes the controller sent that wait on the line before anything is asked.
  void arrived(const std::vector<std::uint8_t>& bytes) { waiting_.insert(waiting_.end(), bytes.begin(), bytes.end()); }
  // The line takes the first `count` bytes, and none after them.
  void takeOnly(std::size_t count) { takes_ = count; }
  // A drain throws away at most `count` of the bytes waiting.
  void drainAtMost(std::size_t count) { drainAtMost_ = count; }
  bool opens = true;

  bool lineReady() override { return opens; }
  bool lineSend(std::uint16_t value) override {
    ++sends;
    if (sent.size() >= takes_) return false;
    const auto byte = static_cast<std::uint8_t>(value & 0xFF);
    sent.push_back(byte);
    if (peer_)
      for (std::uint8_t answer : peer_(byte)) waiting_.push_back(answer);
    return true;
  }
  int lineReceive() override {
    ++receives;
    if (waiting_.empty()) return kNoReply;
    last = waiting_.front();
    waiting_.pop_front();
    return last;
  }
  void lineDrain() override {
    ++drains;
    for (std::size_t i = 0; i < drainAtMost_ && !waiting_.empty(); ++i) waiting_.pop_front();
  }

  std::vector<std::uint8_t> sent;  // every byte the line took, in order
  std::size_t sends = 0;           // every byte offered, taken or not
  std::size_t receives = 0;
  std::size_t drains = 0;
  int last = -1;  // the latest byte received

 private:
  static constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();
  std::deque<std::uint8_t> waiting_;
  Peer peer_;
  std::size_t takes_ = kAll;
  std::size_t drainAtMost_ = kAll;
};

}  // namespace quintava::test
