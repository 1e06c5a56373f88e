// libFuzzer target for the key decoder: whatever bytes a terminal sends, decoding ends, gives the
// same keys each time, and a lone Esc after them always means "more is coming".
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "ui/key_decoding.h"

using namespace quintava;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    extendKeyMap();  // the framework's own map with the common forms, as at start
    return true;
  }();
  (void)ready;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto keys = decodeKeys(bytes);
  check(decodeKeys(bytes) == keys);
  (void)parserStuckAt(bytes);
  (void)decodeKeys(bytes, true);  // nothing more to come: a last Esc is a key
  check(!decodeKeys(bytes + "\033"));
  return 0;
}
