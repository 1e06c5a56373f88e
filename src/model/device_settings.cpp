#include "model/device_settings.h"

namespace quintava {

std::uint8_t settingsByteOf(const DeviceSettings& s) {
  const int sum = s.clockMode * 16 + s.endState * 8 + s.speed * 4 + s.periodicity * 2 + s.startSource;
  return static_cast<std::uint8_t>(sum & 0xFF);
}

}  // namespace quintava
