#pragma once
// The fingerprint of a program: what a controller holds after its download, the only thing a
// controller can give back, so a file and a controller are told the same or not by 8 hex digits.
// CRC-32 (the zlib polynomial) of the 50 steps' held mask, delay in the read stream's order.
// Computed each time, never stored in a program file.
#include <cstdint>
#include <optional>
#include <string>

#include "model/step_program.h"

namespace quintava {

std::uint32_t programFingerprint(const StepProgram& program);

// 8 upper-case hex digits, "1A2B3C4D".
std::string fingerprintText(std::uint32_t fingerprint);

// Exactly 8 hex digits, either case; nothing else.
std::optional<std::uint32_t> fingerprintFromText(const std::string& text);

}  // namespace quintava
