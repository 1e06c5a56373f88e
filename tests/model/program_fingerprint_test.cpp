/*
 * Pins the fingerprint of a program as the controller holds it, and its text form of eight hex
 * digits. Programs are built from a blank one, fingerprinted and compared with fixed values, so a
 * change in byte order, range handling or checksum shows up here.
 */
#include "model/program_fingerprint.h"

#include <gtest/gtest.h>

using namespace quintava;

namespace {
StepProgram blank() {
  StepProgram p;
  initStepProgram(p);
  return p;
}
}  // namespace

// The values were computed once apart from this code (CRC-32 of the 100 bytes mask, delay).
TEST(ProgramFingerprint, OfKnownProgramsAsTheControllerHoldsThem) {
  // The low byte is taken first and a delay is then kept to 1..99, so -1 becomes 255 and then 99,
  // while 256 becomes 0 and then 1.
  StepProgram outOfRange = blank();
  outOfRange.stepOutputs[0] = 0x1FF, outOfRange.stepDelays[0] = 0;   // held as 255, 1
  outOfRange.stepOutputs[1] = 0x100, outOfRange.stepDelays[1] = 150; // 0, 99
  outOfRange.stepOutputs[2] = 5, outOfRange.stepDelays[2] = 256;     // 5, 1 (its low byte is 0)
  outOfRange.stepOutputs[3] = 0x81, outOfRange.stepDelays[3] = -1;   // 0x81, 99
  // Delays not set here stay at the blank program's 1 s, which is what 0 and 256 are held as.
  StepProgram inRange = blank();
  inRange.stepOutputs[0] = 0xFF, inRange.stepOutputs[2] = 5, inRange.stepOutputs[3] = 0x81;
  inRange.stepDelays[1] = inRange.stepDelays[3] = 99;

  StepProgram used = blank();
  used.stepOutputs[0] = 1, used.stepDelays[0] = 5;
  // Both copies differ from used in slot 49 alone, and each expects its own value, so slots past
  // the end count too.
  StepProgram unusedMask = used, unusedDelay = used;
  unusedMask.stepOutputs[49] = 0x80;
  unusedDelay.stepDelays[49] = 2;

  struct Case { const char* what; StepProgram program; const char* expected; };
  const Case cases[] = {
      {"every step off for 1 s", blank(), "7EDBF7CD"},
      {"values out of range", outOfRange, "01EC77DC"},
      {"the same as held", inRange, "01EC77DC"},
      {"one step", used, "68323ADA"},
      {"a mask after the end", unusedMask, "53B1A291"},
      {"a delay after the end", unusedDelay, "F13B6B60"},
  };
  for (const Case& c : cases) EXPECT_EQ(fingerprintText(programFingerprint(c.program)), c.expected) << c.what;
}

// What only the file holds does not reach the controller: length, delay text, the editor's place.
TEST(ProgramFingerprint, CoversOnlyWhatTheControllerHolds) {
  StepProgram other = blank();
  other.programLength = 50;
  other.delayText[0] = "01";
  other.currentStep = 7;
  other.programModified = true;
  EXPECT_EQ(programFingerprint(other), programFingerprint(blank()));
}

TEST(ProgramFingerprint, TextIsExactlyEightHexDigits) {
  EXPECT_EQ(fingerprintText(0x0000ABCD), "0000ABCD");
  EXPECT_EQ(fingerprintFromText("7EDBF7CD"), 0x7EDBF7CDu);
  EXPECT_EQ(fingerprintFromText("7edbf7cd"), 0x7EDBF7CDu);
  // Five of these have eight characters, so a length check alone would let them through; a lenient
  // number parser could also accept the prefix, the blank or the sign.
  for (const char* bad : {"", "7EDBF7C", "7EDBF7CD0", "0x7EDBF7", "7EDBF7CG", " 7EDBF7C", "-1234567"})
    EXPECT_FALSE(fingerprintFromText(bad).has_value()) << bad;
}
