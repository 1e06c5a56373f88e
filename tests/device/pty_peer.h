#pragma once
#include <gtest/gtest.h>
// The simulated controller's engine served in-process on the master side of a real
// pseudo-terminal pair, reached by the host through a symlink to the slave.
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "sim/controller_engine.h"
#include "sim/link_pump.h"
#include "support/scratch.h"

namespace quintava::test {

// COM1 is a link in a fresh directory, for a peer to put a pseudo-terminal behind.
class LineFixture : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("QUINTAVA_COM1", link.c_str(), 1); }
  TempDir dir;
  const std::string link = (dir / "com1").string();
};

class PtyPeer {
 public:
  // `pace` is the time between two reply bytes; zero answers at once.
  PtyPeer(const std::string& link, sim::Eeprom eeprom = sim::blankEeprom(), sim::Faults faults = {},
          std::chrono::microseconds pace = {})
      : link_(link), engine_(eeprom, faults) {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0)
      throw std::runtime_error("openpty");
    slaveName_ = ::ttyname(slave_);
    ::unlink(link_.c_str());
    if (::symlink(slaveName_.c_str(), link_.c_str()) != 0) throw std::runtime_error("symlink");
    if (::pipe(stop_) != 0) throw std::runtime_error("pipe");
    sim::PumpOptions options;
    options.pace = pace.count() > 0;
    if (options.pace) options.byteTime = pace;
    server_ = std::thread([this, options] {
      sim::serveUntil(master_, stop_[0], engine_, options, [this](std::uint8_t b) {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(b);
      });
    });
  }
  ~PtyPeer() { goAway(); }
  PtyPeer(const PtyPeer&) = delete;
  PtyPeer& operator=(const PtyPeer&) = delete;

  // The controller is unplugged: the server stops and both ends of the pair close.
  void goAway() {
    if (!server_.joinable()) return;
    const char stop = 0;
    (void)!::write(stop_[1], &stop, 1);
    server_.join();
    for (int fd : {master_, slave_, stop_[0], stop_[1]}) ::close(fd);
    ::unlink(link_.c_str());
  }

  // Every byte the host sent, in order.
  std::vector<std::uint8_t> received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }
  // What the controller holds; stops the server so that the engine is at rest.
  sim::Eeprom eepromAfterStop() {
    goAway();
    return engine_.eeprom();
  }
  int slave() const { return slave_; }
  int master() const { return master_; }

 private:
  std::string link_;
  sim::ControllerEngine engine_;
  int master_ = -1;
  int slave_ = -1;
  int stop_[2] = {-1, -1};
  std::string slaveName_;
  std::thread server_;
  mutable std::mutex mutex_;
  std::vector<std::uint8_t> received_;
};

}  // namespace quintava::test
