/*
 * Checks the plain values the rest of the program builds on: a fresh step program, the settings
 * packed into one byte, and numbers read from and written as text. The settings go through
 * settingsByteOf and back through settingsOfByte, so the two must agree on the place of each bit.
 * Most checks are tables of inputs with the expected result beside them.
 */
#include <gtest/gtest.h>

#include "model/device_settings.h"
#include "model/number_text.h"
#include "model/step_program.h"

using namespace quintava;

TEST(StepProgram, StartsWithEveryStepOffForOneSecondAndLengthOne) {
  StepProgram p;
  // Step 8 is spoilt first, so the test shows that initStepProgram overwrites old values and
  // doesn't rely on the struct being new.
  p.stepOutputs[7] = 0xFFFF;
  p.delayText[7] = "42";
  initStepProgram(p);
  for (int i = 0; i < kMaxSteps; ++i) {
    EXPECT_EQ(p.stepOutputs[i], 0) << i;
    EXPECT_EQ(p.stepDelays[i], 1) << i;
    EXPECT_EQ(p.delayText[i], " 1") << i;
  }
  EXPECT_EQ(p.programLength, 1);
  EXPECT_EQ(p.currentStep, 0);
  EXPECT_FALSE(p.programModified);
}

TEST(DeviceSettings, ByteCarriesEachSettingInItsBit) {
  struct Case { DeviceSettings s; int expected; };
  // The first value is the clock mode, worth 16; the other four are worth 1, 2, 4 and 8. With -1
  // in each, the sum is -31, whose low byte is 0xE1. A clock mode of 255 gives 4080, low byte
  // 0xF0.
  const Case cases[] = {
      {{}, 0x00},
      {{1, 1, 1, 1, 1}, 0x1F},
      {{1, 0, 0, 0, 0}, 0x10},
      {{0, 1, 0, 0, 0}, 0x01},
      {{0, 0, 1, 0, 0}, 0x02},
      {{0, 0, 0, 1, 0}, 0x04},
      {{0, 0, 0, 0, 1}, 0x08},
      {{0, 1, 1, 0, 1}, 0x0B},
      // Values a short settings file leaves (-1) enter the sum as they are: low byte only.
      {{-1, -1, -1, -1, -1}, (-31) & 0xFF},
      {{255, 0, 0, 0, 0}, (255 * 16) & 0xFF},
  };
  for (const auto& c : cases) EXPECT_EQ(settingsByteOf(c.s), c.expected);
}

TEST(NumberText, ReadsBlanksOneSignAndDigitsWrappingAt16Bits) {
  struct Case { const char* text; int expected; };
  // Reading stops at the first character that is no digit, so a blank or second sign after a sign
  // leaves 0. Values wrap at 16 bits: 32768 becomes -32768, and 65537 becomes 1.
  const Case cases[] = {
      {"5", 5},      {" 5", 5},     {"05", 5},   {"5x", 5},    {"99", 99},  {"x", 0},
      {"", 0},       {"  ", 0},     {"-5", -5},  {"+7", 7},    {"- 5", 0},  {"+-1", 0},
      {"\t\n12", 12}, {" 12", 12},  {"7x", 7},   {"300", 300}, {"999", 999}, {"-99", -99},
      {"32767", 32767}, {"32768", -32768}, {"65537", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(readNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(NumberText, FormatsDelaysWithABlankBeforeOneDigit) {
  EXPECT_EQ(formatDelay(1), " 1");
  EXPECT_EQ(formatDelay(9), " 9");
  EXPECT_EQ(formatDelay(10), "10");
  EXPECT_EQ(formatDelay(99), "99");
}

TEST(NumberText, ACountTakesTheWordForOneOnlyForOne) {
  EXPECT_EQ(counted(0, "port", "ports"), "0 ports");
  EXPECT_EQ(counted(1, "port", "ports"), "1 port");
  EXPECT_EQ(counted(2, "unit", "units"), "2 units");
}

TEST(DeviceSettings, TheByteReadsBackAsTheSettingsItWasMadeOf) {
  // Five settings of one bit each make 32 bytes, so the loop covers each combination.
  for (int bits = 0; bits < 32; ++bits) {
    DeviceSettings s;
    s.startSource = bits & 1;
    s.periodicity = (bits >> 1) & 1;
    s.speed = (bits >> 2) & 1;
    s.endState = (bits >> 3) & 1;
    s.clockMode = (bits >> 4) & 1;
    const DeviceSettings back = settingsOfByte(settingsByteOf(s));
    EXPECT_EQ(settingsByteOf(s), bits);
    EXPECT_EQ(back.startSource, s.startSource);
    EXPECT_EQ(back.periodicity, s.periodicity);
    EXPECT_EQ(back.speed, s.speed);
    EXPECT_EQ(back.endState, s.endState);
    EXPECT_EQ(back.clockMode, s.clockMode);
  }
  // The controller reads each bit on its own; bits 5..7 carry nothing.
  EXPECT_EQ(settingsOfByte(0xE0).clockMode, 0);
  EXPECT_EQ(settingsOfByte(0xFF).endState, 1);
}
