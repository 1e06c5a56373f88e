/*
 * Plays the controller's half of the serial protocol as a state machine fed one byte at a time.
 * While idle, receive treats a byte as a command; in the other states it collects bytes into a
 * record and, once that is full, hands it to the handler for the current state. The handlers
 * change the engine's own EEPROM copy, choose the next state and append the reply bytes, which the
 * configured faults may alter, hold back or cut short. Since the engine has no clock and does no
 * I/O, its owner must report a stalled host through hostWentQuiet and poll takeStored to know when
 * to save.
 */
#include "sim/controller_engine.h"

#include <cstdio>

#include "device/protocol.h"
#include "model/running_time.h"

namespace quintava::sim {

namespace {

std::string hex(std::uint8_t byte) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", byte);
  return buf;
}

}  // namespace

ControllerEngine::ControllerEngine(Eeprom eeprom, Faults faults, Log log)
    : eeprom_(eeprom), faults_(faults), log_(std::move(log)) {}

// Reading the flag clears it. It is a flag and not a count, so several records stored between two
// calls are reported as one change.
bool ControllerEngine::takeStored() {
  const bool stored = stored_;
  stored_ = false;
  return stored;
}

// Only the unfinished record is dropped. A header or step blocks stored earlier in the same
// download stay in the EEPROM, and the host has to start again with a command.
void ControllerEngine::hostWentQuiet() {
  if (state_ == State::Idle) return;
  note("host went quiet in the middle of a record; waiting for a command");
  state_ = State::Idle;
  record_.clear();
}

std::vector<std::uint8_t> ControllerEngine::receive(std::uint8_t byte) {
  std::vector<std::uint8_t> out;
  if (state_ == State::Idle) {
    command(byte, out);
  } else {
    record_.push_back(byte);
    // The byte that fills the record is handled in the same call, so the answer is returned
    // together with it.
    if (record_.size() == kRecordSize) recordDone(out);
  }
  if (faults_.silent) out.clear();
  return out;
}

void ControllerEngine::command(std::uint8_t byte, std::vector<std::uint8_t>& out) {
  // Stray bytes return before the counter below, so they do not use up any of the faultyCommands.
  if (byte != kCmdSettings && byte != kCmdDownload && byte != kCmdRead) {
    note("ignored " + hex(byte) + " while waiting for a command");
    return;
  }
  // A link that is flaky for a while: from then on the controller answers as it should.
  if (faults_.faultyCommands >= 0 && commands_++ == faults_.faultyCommands) {
    note("faults end after " + std::to_string(faults_.faultyCommands) + " commands");
    // With faultyCommands 2, the first two commands see counts 0 and 1; the third sees 2, clears
    // the faults and is already answered normally. The reset also puts faultyCommands back to -1,
    // which ends the counting.
    faults_ = Faults{};
  }
  if (faults_.silent) {
    note("command '" + std::string(1, static_cast<char>(byte)) + "' ignored (silent)");
    return;
  }
  if (faults_.wrongAck) {
    note("command '" + std::string(1, static_cast<char>(byte)) + "' answered with 'x' (wrong ack)");
    // The state stays Idle, so if the host sends its record anyway, those bytes are examined as
    // commands.
    out.push_back(kOtherByte);
    return;
  }
  // Pushed directly instead of through reply(), because silentAfter counts only the bytes that
  // follow the acknowledgement.
  out.push_back(kAck);
  repliesAfterAck_ = 0;
  record_.clear();
  block_ = 0;
  switch (byte) {
    case kCmdSettings:
      state_ = State::Settings;
      break;
    case kCmdDownload:
      state_ = State::Header;
      break;
    default:
      sendStream(out);
      break;
  }
}

void ControllerEngine::recordDone(std::vector<std::uint8_t>& out) {
  switch (state_) {
    case State::Settings:
      settingsDone(out);
      break;
    case State::Header:
      headerDone(out);
      break;
    case State::Block:
      blockDone(out);
      break;
    case State::Idle:
      break;
  }
  // Cleared only after the handler has read it; the next block of a download starts from an empty
  // record.
  record_.clear();
}

void ControllerEngine::settingsDone(std::vector<std::uint8_t>& out) {
  state_ = State::Idle;
  if (faults_.failSettings) {
    note("settings record refused with 'n' (fault)");
    reply(kEepromFail, out);
    return;
  }
  eeprom_.settingsByte = record_[0];
  stored_ = true;
  // The byte is already stored here, so the host sees a failure although the setting has changed.
  if (faults_.oddSettingsReply) {
    note("settings " + hex(record_[0]) + " stored, answered with 'x' (fault)");
    reply(kOtherByte, out);
    return;
  }
  note("settings " + hex(record_[0]) + " stored");
  reply(kAck, out);
}

void ControllerEngine::headerDone(std::vector<std::uint8_t>& out) {
  if (faults_.failHeader) {
    note("download header refused with 'n' (fault)");
    state_ = State::Idle;
    reply(kEepromFail, out);
    return;
  }
  eeprom_.settingsByte = record_[0];
  eeprom_.programLength = record_[1];
  stored_ = true;
  note("download: settings " + hex(record_[0]) + ", length " + std::to_string(record_[1]));
  state_ = State::Block;
  block_ = 0;
  // Even after the odd reply the engine stays in the Block state and takes the next bytes as step
  // data.
  reply(faults_.oddHeaderReply ? kOtherByte : kAck, out);
}

void ControllerEngine::blockDone(std::vector<std::uint8_t>& out) {
  const int k = block_;
  const std::uint8_t sum = byteSum(record_.data(), record_.size());
  // Block faults are compared with the zero-based k, so their default of -1 matches no block. This
  // one and the two refusals below leave before the copy, so the block is not stored.
  if (faults_.badBlockSum == k) {
    // As if the sum were corrupted on the way: the host stops, so does the download.
    note("block " + std::to_string(k + 1) + ": wrong sum sent (fault)");
    reply(static_cast<std::uint8_t>(sum + 1), out);
    reply(kAck, out);
    state_ = State::Idle;
    return;
  }
  reply(sum, out);
  if (faults_.failBlock == k) {
    note("block " + std::to_string(k + 1) + " refused with 'n' (fault)");
    reply(kEepromFail, out);
    state_ = State::Idle;
    return;
  }
  if (faults_.badStatus == k) {
    note("block " + std::to_string(k + 1) + ": status 'x' (fault)");
    reply(kOtherByte, out);
    state_ = State::Idle;
    return;
  }
  // Block k fills the bytes from k * kRecordSize on: with 20-byte records, block 2 covers bytes 40
  // to 59, which are steps 21 to 30.
  for (std::size_t i = 0; i < kRecordSize; ++i)
    eeprom_.steps[static_cast<std::size_t>(k) * kRecordSize + i] = record_[i];
  // The test for >= 0 is needed because -1 divided by the block size truncates to 0 and would hit
  // the first block. Step index 23 with ten steps a block falls in block 2, and its mask is byte
  // 46.
  if (faults_.wrongStep >= 0 && faults_.wrongStep / kStepsPerBlock == k) {
    // As if the EEPROM kept a bit of the step's mask wrong: the block is still acknowledged.
    eeprom_.steps[static_cast<std::size_t>(2 * faults_.wrongStep)] ^= 0x01;
    note("step " + std::to_string(faults_.wrongStep + 1) + " kept wrong (fault)");
  }
  stored_ = true;
  reply(kAck, out);
  if (++block_ == kStepBlocks) {
    note("download complete: " + stepsText(kMaxSteps) + " stored");
    state_ = State::Idle;
  }
}

// All slots are sent whatever the program length is, and neither the length nor the settings byte
// is part of the stream.
void ControllerEngine::sendStream(std::vector<std::uint8_t>& out) {
  const std::uint8_t sum = byteSum(eeprom_.steps.data(), eeprom_.steps.size());
  for (std::uint8_t b : eeprom_.steps) reply(b, out);
  reply(faults_.badStreamSum ? static_cast<std::uint8_t>(sum + 1) : sum, out);
  note("read: " + stepsText(kMaxSteps) + (faults_.badStreamSum ? " sent with a wrong sum (fault)" : " sent"));
}

// With silentAfter 3, three bytes go out; the fourth is dropped and noted. The count keeps rising
// on dropped bytes, so the note appears once per command, while the state machine carries on as if
// the bytes had been sent.
void ControllerEngine::reply(std::uint8_t byte, std::vector<std::uint8_t>& out) {
  if (faults_.silentAfter >= 0 && repliesAfterAck_ >= faults_.silentAfter) {
    if (repliesAfterAck_++ == faults_.silentAfter)
      note("falls silent after " + std::to_string(faults_.silentAfter) + " bytes (fault)");
    return;
  }
  ++repliesAfterAck_;
  out.push_back(byte);
}

void ControllerEngine::note(const std::string& text) const {
  if (log_) log_(text);
}

}  // namespace quintava::sim
