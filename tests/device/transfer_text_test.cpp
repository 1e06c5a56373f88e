// The words both front ends show for each outcome of a transaction and for a port it cannot open.
#include <gtest/gtest.h>

#include "device/transfer_text.h"

namespace quintava {
namespace {

// Each row sets only the outcome and leaves the rest of the result at its defaults, so the
// expected lines are the protocol's own message with nothing added about the line.
TEST(TransferText, EachOutcomeHasItsBoxAndLines) {
  const struct {
    Outcome outcome;
    bool boxed, error;
    // Compared whole, so a closing "" counts as a line: the download's checksum message has one,
    // the read's does not.
    std::vector<std::string> lines;
  } cases[] = {
      {Outcome::Stored, true, false, {"Download OK."}},
      {Outcome::CommunicationError, true, true, {"Communication error !", "Check the connect !"}},
      {Outcome::EepromError, true, true, {"EEPROM write error !", ""}},
      {Outcome::DownloadChecksumError, true, true, {"Checksum error !", ""}},
      {Outcome::ReadChecksumError, true, true, {"Checksum error !"}},
      {Outcome::ReadComplete, false, false, {"Read complete."}},
      {Outcome::OddSettingsReply, false, true, {"The controller gave an odd reply to the settings."}},
      {Outcome::NotSent, true, true, {"Communication error !", kNotSentLine}},
  };
  for (const auto& c : cases) {
    // Rows carry no name, so a failure is traced by the outcome's numeric value.
    SCOPED_TRACE(static_cast<int>(c.outcome));
    TransferResult result;
    result.outcome = c.outcome;
    const TransferText text = transferText(result);
    EXPECT_EQ(text.boxed, c.boxed);
    EXPECT_EQ(text.error, c.error);
    EXPECT_EQ(text.lines, c.lines);
  }
}

// What the line knows is said after the protocol's message, in place of its closing blank line.
TEST(TransferText, TheLineTellsWhatTheProtocolCannot) {
  const OpenFailure busy{OpenCause::Busy, "/dev/ttyUSB0", "Device or resource busy", "It is in use by cat (pid 9)."};
  const struct {
    Outcome outcome;
    LineState line;
    std::vector<std::string> others;
    std::vector<std::string> lines;
    // Rows that leave this out get false; the two that set it expect kPartialProgramLine last,
    // after kWentAwayLine.
    bool partialProgram = false;
  } cases[] = {
      {Outcome::CommunicationError, LineState::WentAway, {},
       {"Communication error !", "Check the connect !", kWentAwayLine}},
      // Gone midway: no sum differed, and a download may have left part of the program behind.
      {Outcome::ReadChecksumError, LineState::WentAway, {},
       {"Communication error !", "Check the connect !", kWentAwayLine}},
      {Outcome::DownloadChecksumError, LineState::WentAway, {},
       {"Communication error !", "Check the connect !", kWentAwayLine, kPartialProgramLine}, true},
      {Outcome::CommunicationError, LineState::WentAway, {},
       {"Communication error !", "Check the connect !", kWentAwayLine, kPartialProgramLine}, true},
      {Outcome::DownloadChecksumError, LineState::FellSilent, {}, {"Checksum error !", kFellSilentLine}},
      {Outcome::ReadChecksumError, LineState::FellSilent, {}, {"Checksum error !", kFellSilentLine}},
      {Outcome::EepromError, LineState::Open, {"cat (pid 9)"},
       {"EEPROM write error !", "The port is also open in cat (pid 9)."}},
      {Outcome::CommunicationError, LineState::OpenFailed, {},
       {"Communication error !", "Check the connect !", "Cannot open /dev/ttyUSB0", "Device or resource busy",
        "It is in use by cat (pid 9)."}},
  };
  for (const auto& c : cases) {
    // The values are matched to the members by position, so reordering TransferResult's fields
    // means changing this line too.
    TransferResult result{c.outcome, c.line, std::nullopt, c.others, c.partialProgram};
    // Only the OpenFailed row carries a failure. Its device, reason and hint follow the two lines
    // of the communication error, five lines in all.
    if (c.line == LineState::OpenFailed) result.openFailure = busy;
    EXPECT_EQ(transferText(result).lines, c.lines);
  }
  // The closing blank line is dropped when the lines are joined, leaving no trailing separator.
  EXPECT_EQ(oneLine({"EEPROM write error !", ""}), "EEPROM write error !");
  EXPECT_EQ(openFailureSentence(busy), "Cannot open /dev/ttyUSB0: Device or resource busy. It is in use by cat (pid 9).");
}

TEST(TransferText, APortThatCannotBeOpenedNamesTheDeviceTheReasonAndTheWrappedHint) {
  OpenFailure failure{OpenCause::Busy, "/dev/ttyUSB0", "Device or resource busy",
                      "It is in use by minicom (pid 42). Close that program and try again, or choose another port "
                      "with Set COM port."};
  const auto lines = openFailureLines(failure);
  // The hint is 108 characters long, so at 60 a line it needs at least two lines after the device
  // and the reason. The assertion stops the test before lines[0] and lines[1] could be read out of
  // range.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Cannot open /dev/ttyUSB0");
  EXPECT_EQ(lines[1], "Device or resource busy");
  std::string hint;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 60u) << lines[i];
    // Rejoining the pieces with single spaces must give back the hint exactly, so wrapping may
    // break only at a space and may not lose, split or indent a word.
    hint += (i == 2 ? "" : " ") + lines[i];
  }
  EXPECT_EQ(hint, failure.hint);
}

TEST(TransferText, OtherProgramsOnThePortAreNamedInOneLine) {
  // With no other program the sentence is empty, not one with a blank name.
  EXPECT_EQ(sharedPortLine({}), "");
  EXPECT_EQ(sharedPortLine({"screen (pid 42)"}), "The port is also open in screen (pid 42).");
  // Names keep the order they are given in, 42 before 7, and are not sorted by pid.
  EXPECT_EQ(sharedPortLine({"screen (pid 42)", "cat (pid 7)"}),
            "The port is also open in screen (pid 42), cat (pid 7).");
}

}  // namespace
}  // namespace quintava
