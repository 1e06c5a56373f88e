// libFuzzer target for the mouse-report filter: whatever the terminal sends as an X11, SGR or urxvt
// report, the key buffer keeps its size and its end, and a report taken out leaves the bytes after
// it, moved up. Input: byte 0 picks the report kind, the rest fills the key buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "ui/application.h"

using namespace quintava;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  constexpr finalcut::FKey kinds[] = {finalcut::FKey::X11mouse, finalcut::FKey::Extended_mouse,
                                      finalcut::FKey::Urxvt_mouse};
  const finalcut::FKey kind = kinds[data[0] % 3];
  // The framework's key buffer: a fixed size, its text ended by a NUL somewhere inside.
  constexpr std::size_t kBuffer = finalcut::FKeyboard::FIFO_BUF_SIZE;
  std::vector<char> buffer(kBuffer, '\0');
  const std::size_t length = std::min(size - 1, kBuffer - 1);
  std::memcpy(buffer.data(), data + 1, length);
  const std::vector<char> before = buffer;
  const std::size_t textBefore = ::strnlen(before.data(), kBuffer);
  if (dropNonLeftButtonReport(buffer.data(), kBuffer, kind)) {
    const std::size_t text = ::strnlen(buffer.data(), kBuffer);
    check(text < textBefore);
    // What is left is the end of what was there.
    check(std::memcmp(buffer.data(), before.data() + (textBefore - text), text) == 0);
  } else {
    check(buffer == before);
  }
  check(buffer[kBuffer - 1] == '\0');
  return 0;
}
