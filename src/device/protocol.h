#pragma once
// The controller's byte protocol: command and reply bytes, the 20-byte records and their sums.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "model/device_settings.h"
#include "model/held_step.h"
#include "model/step_program.h"

namespace quintava {

constexpr std::uint8_t kCmdSettings = 0x65;  // 'e'
constexpr std::uint8_t kCmdDownload = 0x66;  // 'f'
constexpr std::uint8_t kCmdRead = 0x67;      // 'g'
constexpr std::uint8_t kAck = 0x37;          // '7'
constexpr std::uint8_t kEepromFail = 0x6E;   // 'n'

constexpr std::size_t kRecordSize = 20;
constexpr int kStepBlocks = 5;
constexpr int kStepsPerBlock = 10;
static_assert(kStepBlocks * kStepsPerBlock == kMaxSteps, "the step blocks carry every slot");
constexpr std::size_t kReadStreamSize = 2 * kMaxSteps + 1;  // 50 steps, then their sum

// Every byte of each exchange: what the host sends and what the controller answers.
constexpr std::size_t kSettingsWireBytes = 2 + kRecordSize + 1;
constexpr std::size_t kDownloadWireBytes = 2 + kRecordSize + 1 + kStepBlocks * (kRecordSize + 2);
constexpr std::size_t kReadWireBytes = 2 + kReadStreamSize;

// One byte on the 2400 baud line: a start bit, eight data bits and a stop bit.
constexpr std::chrono::nanoseconds kWireByteTime{10 * 1'000'000'000LL / 2400};

// The controller's time to store, after the header and after each step block.
constexpr int kHeaderWaitMs = 100;
constexpr int kBlockWaitMs = 20;

using Record = std::array<std::uint8_t, kRecordSize>;

// settingsByte, then 19 zeros.
Record settingsRecord(const DeviceSettings& settings);
// settingsByte, the low byte of programLength, then 18 zeros.
Record downloadHeader(const DeviceSettings& settings, std::int16_t programLength);
// Slots 10k..10k+9: the low bytes of mask and delay for each.
Record stepBlock(const StepProgram& program, int block);
// The bytes added modulo 256.
std::uint8_t byteSum(const std::uint8_t* bytes, std::size_t count);

}  // namespace quintava
