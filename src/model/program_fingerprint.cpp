/*
 * Runs a table-driven CRC-32 over each slot's held mask and delay, and converts the result to and
 * from hex. Values are taken through heldStep, so programs that differ only in what the controller
 * would not keep share a fingerprint. The program's length does not enter into it.
 */
#include "model/program_fingerprint.h"

#include <array>
#include <cstdio>

#include "model/held_step.h"

namespace quintava {

namespace {

constexpr std::uint32_t kReflectedPolynomial = 0xEDB88320;

constexpr std::array<std::uint32_t, 256> crcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // One round per bit, lowest first, as the reflected form of the polynomial requires.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? kReflectedPolynomial ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr auto kCrcTable = crcTable();

std::uint32_t crcAdd(std::uint32_t crc, std::uint8_t byte) { return kCrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8); }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::uint32_t programFingerprint(const StepProgram& program) {
  std::uint32_t crc = 0xFFFFFFFF;
  // Slots past the program's length count too.
  for (int i = 0; i < kMaxSteps; ++i) {
    const HeldStep held = heldStep(program, i);
    // The inner call adds the mask first; swapping the two would change the fingerprints.
    crc = crcAdd(crcAdd(crc, held.mask), held.delay);
  }
  return crc ^ 0xFFFFFFFF;
}

std::string fingerprintText(std::uint32_t fingerprint) {
  // Eight digits and the closing zero.
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(fingerprint));
  return text;
}

std::optional<std::uint32_t> fingerprintFromText(const std::string& text) {
  if (text.size() != 8) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    const int digit = hexDigit(c);
    if (digit < 0) return std::nullopt;
    // Each digit adds four bits, so eight fill the 32 exactly and none is shifted out.
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

}  // namespace quintava
