#pragma once
// What a fuzz target asserts: a broken property aborts, which libFuzzer reports with the input.
#include <cstdlib>

inline void check(bool condition) {
  if (!condition) std::abort();
}
