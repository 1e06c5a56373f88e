#pragma once
// The byte line that the controller transactions talk over: the POSIX serial line in the program,
// an in-memory line in the fuzzer.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quintava {

// What lineReceive gives when no byte came in time; outside 0..255, so it never equals a reply
// byte or an 8-bit sum.
constexpr int kNoReply = 0x101;
// How long a receive waits for one byte (a SerialLine may be given another).
constexpr std::chrono::milliseconds kReceiveBudget{2000};
// Silence this long means the far end has stopped sending: longer than a USB adapter's default
// 16 ms latency timer, which holds bytes back and sends them in bursts.
constexpr std::chrono::milliseconds kQuietLine{20};

class ByteLine {
 public:
  virtual ~ByteLine() = default;

  // Opens the line again when it was closed (a disconnect, an adapter plugged in late).
  // False when it cannot be opened now.
  virtual bool lineReady() = 0;
  // Sends the low 8 bits of value: true when the byte was taken, false when it was not (the
  // budget ran out, the exchange was cancelled, or the line is closed or went away).
  virtual bool lineSend(std::uint16_t value) = 0;
  // Sends `count` bytes in order: how many were taken. After the first one not taken none is
  // offered. One by one through lineSend unless the line can hand over several at once.
  virtual std::size_t lineSendAll(const std::uint8_t* bytes, std::size_t count) {
    std::size_t taken = 0;
    while (taken < count && lineSend(bytes[taken])) ++taken;
    return taken;
  }
  // One received byte 0..255, or kNoReply after about 2 s.
  virtual int lineReceive() = 0;
  // The same, waiting at most `wait`.
  virtual int lineReceiveWithin(std::chrono::milliseconds /*wait*/) { return lineReceive(); }
  // A byte if one comes within `wait`, else kNoReply: for an answer that only a controller in some
  // states gives, so that none is no missing reply.
  virtual int lineAnswerWithin(std::chrono::milliseconds /*wait*/) { return lineReceive(); }
  // Throws away what is already waiting, within a bound.
  virtual void lineDrain() = 0;

  // A transaction begins: its name for the trace, and the longest it may take as a whole. Past
  // that, every receive gives kNoReply at once, so a peer that dribbles cannot hold the caller.
  virtual void beginTransaction(std::string_view /*name*/, std::chrono::milliseconds /*budget*/) {}
  // ...and ends, with what came of it; `whole`: the exchange ran to its end, so the far end has
  // nothing more to send for it.
  virtual void endTransaction(std::string_view /*outcome*/, bool /*whole*/) {}
  // A line of the trace, for what the bytes alone do not tell.
  virtual void note(std::string_view /*text*/) {}
};

}  // namespace quintava
