/*
 * Lays out the 20-byte records for the controller and sums bytes, working only on the values
 * passed in.
 */
#include "device/protocol.h"

namespace quintava {

Record settingsRecord(const DeviceSettings& settings) {
  Record record{};
  record[0] = settingsByteOf(settings);
  return record;
}

Record downloadHeader(const DeviceSettings& settings, std::int16_t programLength) {
  Record record{};
  record[0] = settingsByteOf(settings);
  record[1] = wireByte(programLength);
  return record;
}

// block must be 0 to 4, as the slot is not checked. Block 2 with j 3 is slot 23, in bytes 6 and 7.
Record stepBlock(const StepProgram& program, int block) {
  Record record{};
  for (int j = 0; j < kStepsPerBlock; ++j) {
    const int slot = block * kStepsPerBlock + j;
    record[2 * j] = wireByte(program.stepOutputs[slot]);
    record[2 * j + 1] = wireByte(program.stepDelays[slot]);
  }
  return record;
}

std::uint8_t byteSum(const std::uint8_t* bytes, std::size_t count) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += bytes[i];
  // 0xFF and 0x02 give 0x01.
  return static_cast<std::uint8_t>(sum & 0xFF);
}

}  // namespace quintava
