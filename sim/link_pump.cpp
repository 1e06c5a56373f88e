/*
 * Connects a file descriptor to the controller engine and gives it the timing the engine lacks.
 * serveUntil polls the line and a stop descriptor; readable data goes through pump, which feeds
 * the engine byte by byte and writes each answer, while a poll timeout goes to tick, which drops a
 * stalled record. Replies can be paced to the speed of a real wire.
 */
#include "sim/link_pump.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "model/deadline.h"

namespace quintava::sim {

LinkPump::LinkPump(int fd, ControllerEngine& engine, PumpOptions options,
                   std::function<void(std::uint8_t)> tap)
    : fd_(fd), engine_(engine), options_(options), tap_(std::move(tap)), wire_(options.byteTime) {}

PumpStatus LinkPump::pump() {
  std::uint8_t buf[256];
  const ssize_t n = ::read(fd_, buf, sizeof buf);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return PumpStatus::Ok;
  if (n <= 0) return PumpStatus::PeerGone;
  lastByte_ = std::chrono::steady_clock::now();
  for (ssize_t i = 0; i < n; ++i) {
    if (tap_) tap_(buf[i]);
    const auto reply = engine_.receive(buf[i]);
    // The order of the tests matters: takeStored clears the flag, so it is asked only between
    // records. During a download the flag stays set until the last block, and stored_ runs once,
    // before the final reply is written.
    if (stored_ && !engine_.midRecord() && engine_.takeStored()) stored_();
    write(reply);
  }
  return PumpStatus::Ok;
}

int LinkPump::timeoutMs() const {
  if (!engine_.midRecord()) return -1;
  return millisecondsUntil(lastByte_ + options_.quietAfter);
}

void LinkPump::tick() {
  if (engine_.midRecord() && timeoutMs() == 0) engine_.hostWentQuiet();
}

void LinkPump::write(const std::vector<std::uint8_t>& bytes) {
  if (options_.pace) wire_.beginReply(WireSchedule::Clock::now());
  for (std::uint8_t byte : bytes) {
    // Paced, each byte is written when it would have arrived (sim/wire_schedule.h).
    if (options_.pace && !waitUntil(wire_.nextByte())) return;
    for (;;) {
      const ssize_t n = ::write(fd_, &byte, 1);
      if (n == 1) break;
      if (n < 0 && errno == EINTR) continue;
      // The output buffer is full: wait up to 100 ms for room, then try the same byte again so
      // that none is lost.
      if (n < 0 && errno == EAGAIN) {
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, 100);
        continue;
      }
      return;  // the peer is gone; the next read says so
    }
  }
}

// Sleeping in ppoll on stopFd lets a stop request interrupt a long reply. A time already past
// returns true at once. A 4,166,667 ns wait becomes 0 s and 4,166,667 ns.
bool LinkPump::waitUntil(WireSchedule::Clock::time_point due) const {
  if (options_.stopFd < 0) {
    std::this_thread::sleep_until(due);
    return true;
  }
  // To the nanosecond: a byte of 2400 baud is 4.17 ms, and rounding up to 5 would slow the wire.
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(due - WireSchedule::Clock::now()).count();
  if (ns <= 0) return true;
  pollfd stop{options_.stopFd, POLLIN, 0};
  const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  return ::ppoll(&stop, 1, &wait, nullptr) <= 0;
}

void serveUntil(int fd, int stopFd, ControllerEngine& engine, PumpOptions options,
                std::function<void(std::uint8_t)> tap) {
  options.stopFd = stopFd;
  LinkPump pump(fd, engine, options, std::move(tap));
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    // Between records the timeout is -1, so the loop sleeps until a descriptor has something to
    // report.
    const int ready = ::poll(fds, 2, pump.timeoutMs());
    if (ready < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if (ready == 0) {
      pump.tick();
      continue;
    }
    // Readable data is taken before a hang-up is considered, so bytes the peer sent just before
    // closing still reach the engine.
    if ((fds[0].revents & POLLIN) != 0) {
      if (pump.pump() == PumpStatus::PeerGone) return;
    } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      return;
    }
  }
}

}  // namespace quintava::sim
