/*
 * Packs five settings into one byte and unpacks them; values of 0 or 1 survive the round trip.
 */
#include "model/device_settings.h"

namespace quintava {

std::uint8_t settingsByteOf(const DeviceSettings& s) {
  // Other values carry into neighbouring bits: startSource -1 with the rest 0 gives 255.
  const int sum = s.clockMode * 16 + s.endState * 8 + s.speed * 4 + s.periodicity * 2 + s.startSource;
  return static_cast<std::uint8_t>(sum & 0xFF);
}

DeviceSettings settingsOfByte(std::uint8_t byte) {
  const auto bit = [byte](int n) { return static_cast<std::int16_t>((byte >> n) & 1); };
  DeviceSettings s;
  s.startSource = bit(0);
  s.periodicity = bit(1);
  s.speed = bit(2);
  s.endState = bit(3);
  s.clockMode = bit(4);
  return s;
}

}  // namespace quintava
