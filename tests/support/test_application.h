#pragma once
// The framework's application object for tests that build widgets in-process, without a terminal:
// one for the test binary, made on first use and kept to its end, as the framework wants.
#include <final/final.h>

namespace quintava::test {

inline finalcut::FApplication& testApplication() {
  static char name[] = "quintava-tests";
  static char* argv[] = {name, nullptr};
  static int argc = 1;
  static auto* app = new finalcut::FApplication(argc, argv);  // lives as long as the process
  return *app;
}

}  // namespace quintava::test
