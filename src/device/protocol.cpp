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
  record[1] = static_cast<std::uint8_t>(programLength & 0xFF);
  return record;
}

Record stepBlock(const StepProgram& program, int block) {
  Record record{};
  for (int j = 0; j < kStepsPerBlock; ++j) {
    const int slot = block * kStepsPerBlock + j;
    record[2 * j] = static_cast<std::uint8_t>(program.stepOutputs[slot] & 0xFF);
    record[2 * j + 1] = static_cast<std::uint8_t>(program.stepDelays[slot] & 0xFF);
  }
  return record;
}

std::uint8_t byteSum(const std::uint8_t* bytes, std::size_t count) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<std::uint8_t>(sum & 0xFF);
}

std::int16_t delayInRange(std::uint8_t delay) {
  if (delay == 0) return 1;
  if (delay > 99) return 99;
  return delay;
}

}  // namespace quintava
