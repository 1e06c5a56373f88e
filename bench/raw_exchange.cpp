/*
 * Plays the host's side of the device protocol with bare reads and writes, each exchange a fixed
 * sequence of send, counted reply and pause. Replies are counted but their values are not
 * examined, so success means that the expected number of bytes came.
 */
#include "raw_exchange.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "model/number_text.h"

namespace quintava::bench {

// The contents are fixed, so each run moves the same bytes. Index 10 gets output 3 and delay 11,
// and delayText is made from the delay to keep the two in agreement.
StepProgram benchProgram() {
  StepProgram program;
  initStepProgram(program);
  for (int i = 0; i < kMaxSteps; ++i) {
    program.stepOutputs[i] = static_cast<std::uint16_t>(i % 7);
    program.stepDelays[i] = static_cast<std::int16_t>(i % 99 + 1);
    program.delayText[i] = formatDelay(program.stepDelays[i]);
  }
  program.programLength = kMaxSteps;
  return program;
}

// Raw mode stops the terminal layer from echoing, translating or line-buffering the binary
// records.
RawExchange::RawExchange(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY)) {
  termios t{};
  ::tcgetattr(fd_, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(fd_, TCSANOW, &t);
}

RawExchange::~RawExchange() {
  if (fd_ >= 0) ::close(fd_);
}

void RawExchange::send(const std::uint8_t* bytes, std::size_t n) { (void)!::write(fd_, bytes, n); }

// Takes exactly n bytes and leaves later ones unread. The 2 s limit applies to each wait, so every
// arrival renews it.
bool RawExchange::receive(std::size_t n) {
  std::uint8_t buf[256];
  while (n > 0) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return false;
    const ssize_t got = ::read(fd_, buf, std::min(n, sizeof buf));
    if (got <= 0) return false;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

void RawExchange::wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// One reply byte answers the command, one the header and two each block; the pauses come after the
// replies.
bool RawExchange::download(const StepProgram& program, const DeviceSettings& settings) {
  send(kCmdDownload);
  if (!receive(1)) return false;
  const Record header = downloadHeader(settings, program.programLength);
  send(header.data(), header.size());
  if (!receive(1)) return false;
  wait(kHeaderWaitMs);
  for (int block = 0; block < kStepBlocks; ++block) {
    const Record r = stepBlock(program, block);
    send(r.data(), r.size());
    if (!receive(2)) return false;
    wait(kBlockWaitMs);
  }
  return true;
}

bool RawExchange::read() {
  send(kCmdRead);
  return receive(1 + kReadStreamSize);
}

bool RawExchange::settings(const DeviceSettings& settings) {
  send(kCmdSettings);
  if (!receive(1)) return false;
  wait(kHeaderWaitMs);
  const Record r = settingsRecord(settings);
  send(r.data(), r.size());
  return receive(1);
}

}  // namespace quintava::bench
