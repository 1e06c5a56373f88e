// What the program takes from FINAL CUT 0.8.0 beyond its documented interface. Debian pins the
// version; a framework update that changes any of these fails here, loudly, before a user meets it.
#include <gtest/gtest.h>

#include <final/final.h>

#include "support/test_application.h"

namespace finalcut::internal::var {
extern bool exit_loop;
}

namespace {

using namespace finalcut;

class FrameworkPins : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { app_ = &quintava::test::testApplication(); }
  static FApplication* app_;
};
FApplication* FrameworkPins::app_ = nullptr;

// The idle wait must not sleep while a modal loop is ending: it reads the loop's exit flag, which
// exitLoop() raises (ui/application.cpp).
TEST_F(FrameworkPins, ExitLoopRaisesTheExportedFlagTheIdleWaitReads) {
  internal::var::exit_loop = false;
  app_->exitLoop();
  EXPECT_TRUE(internal::var::exit_loop);
  internal::var::exit_loop = false;
}

// The key router and the idle wait set the keyboard's timings and read its buffer directly.
TEST_F(FrameworkPins, TheKeyboardsTimingsAndBufferAreOpen) {
  const auto timeout = FKeyboard::getKeypressTimeout();
  FKeyboard::setKeypressTimeout(25'000);
  EXPECT_EQ(FKeyboard::getKeypressTimeout(), 25'000u);
  FKeyboard::setKeypressTimeout(timeout);
  auto& kb = FKeyboard::getInstance();
  EXPECT_GE(FKeyboard::FIFO_BUF_SIZE, 64u) << "a mouse report no longer fits the key buffer";
  EXPECT_EQ(kb.getKeyBuffer()[0], '\0');
}

}  // namespace
