#pragma once
// The simulated controller's side of the protocol: bytes from the host in, reply bytes out.
// No I/O and no clock, so it runs the same under a pseudo-terminal, a serial device or a test.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/eeprom.h"
#include "sim/faults.h"

namespace quintava::sim {

class ControllerEngine {
 public:
  using Log = std::function<void(const std::string&)>;

  explicit ControllerEngine(Eeprom eeprom = blankEeprom(), Faults faults = {}, Log log = {});

  // One byte from the host; the bytes the controller sends back in answer.
  std::vector<std::uint8_t> receive(std::uint8_t byte);
  // The host stopped in the middle of a record (it gave up): wait for a command again.
  void hostWentQuiet();
  // Waiting for more bytes of a record.
  bool midRecord() const { return state_ != State::Idle; }

  const Eeprom& eeprom() const { return eeprom_; }
  // True once after each change of the EEPROM, so that the owner can save it.
  bool takeStored();

 private:
  enum class State { Idle, Settings, Header, Block };

  void command(std::uint8_t byte, std::vector<std::uint8_t>& out);
  void recordDone(std::vector<std::uint8_t>& out);
  void settingsDone(std::vector<std::uint8_t>& out);
  void headerDone(std::vector<std::uint8_t>& out);
  void blockDone(std::vector<std::uint8_t>& out);
  void sendStream(std::vector<std::uint8_t>& out);
  // A reply byte after the acknowledgement; dropped once the silent-after fault applies.
  void reply(std::uint8_t byte, std::vector<std::uint8_t>& out);
  void note(const std::string& text) const;

  Eeprom eeprom_;
  Faults faults_;
  Log log_;
  State state_ = State::Idle;
  int block_ = 0;
  std::vector<std::uint8_t> record_;
  int repliesAfterAck_ = 0;
  int commands_ = 0;  // commands taken, for the faults of the first ones
  bool stored_ = false;
};

}  // namespace quintava::sim
