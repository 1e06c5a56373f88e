#pragma once
// The controller's five run settings and the byte that carries them on the line.
#include <cstdint>

namespace quintava {

// Each is 0 or 1 when chosen in Setup; a settings file may leave other values (-1 for a missing
// byte), which are kept as they are.
struct DeviceSettings {
  std::int16_t clockMode = 0;    // 0 internal clock (start mode), 1 external clock (step mode)
  std::int16_t startSource = 0;  // 0 power on, 1 button
  std::int16_t periodicity = 0;  // 0 repeat, 1 one time
  std::int16_t speed = 0;        // 0 normal, 1 fast
  std::int16_t endState = 0;     // 0 last state, 1 clear
};

// clockMode*16 + endState*8 + speed*4 + periodicity*2 + startSource, low byte.
std::uint8_t settingsByteOf(const DeviceSettings& settings);
// The settings a byte carries, as the controller reads it: each bit on its own (bits 5..7 unused).
DeviceSettings settingsOfByte(std::uint8_t byte);

}  // namespace quintava
