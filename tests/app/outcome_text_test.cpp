// The words the program shows for each outcome of a transaction and for a port it cannot open.
#include <gtest/gtest.h>  // before the framework's headers, which clash with <sys/wait.h> otherwise

#include "app/outcome_text.h"

namespace quintava {
namespace {

// The expected kind and lines count only where `shown` is true; for ReadComplete and NoMessage
// they are fillers, as the loop moves on once the absence of a text is confirmed.
TEST(OutcomeText, EachOutcomeHasItsBoxAndLines) {
  const struct {
    Outcome outcome;
    bool shown;
    MessageKind kind;
    std::vector<std::string> lines;
  } cases[] = {
      {Outcome::Success, true, MessageKind::Confirm, {"Download OK."}},
      {Outcome::CommunicationError, true, MessageKind::Error, {"Communication error !", "Check the connect !"}},
      {Outcome::EepromError, true, MessageKind::Error, {"EEPROM write error !", ""}},
      {Outcome::DownloadChecksumError, true, MessageKind::Error, {"Checksum error !", ""}},
      {Outcome::ReadChecksumError, true, MessageKind::Error, {"Checksum error !"}},
      {Outcome::ReadComplete, false, MessageKind::Error, {}},
      {Outcome::NoMessage, false, MessageKind::Error, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    const auto text = outcomeText(c.outcome);
    ASSERT_EQ(text.has_value(), c.shown);
    if (!text) continue;
    EXPECT_EQ(text->kind, c.kind);
    // The whole vector is compared, so an empty second line matters: DownloadChecksumError needs
    // one, while ReadChecksumError must have a single line.
    EXPECT_EQ(text->lines, c.lines);
  }
}

TEST(OutcomeText, APortThatCannotBeOpenedNamesTheDeviceTheReasonAndTheWrappedHint) {
  OpenFailure failure{OpenCause::Busy, "/dev/ttyUSB0", "Device or resource busy",
                      "It is in use by minicom (pid 42). Close that program and try again, or choose another port "
                      "with Set COM port."};
  const auto lines = openFailureLines(failure);
  // The device and the reason take a line each, and the 109-character hint needs at least two
  // lines of 60. Asserted, since the indexing below relies on it.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Cannot open /dev/ttyUSB0");
  EXPECT_EQ(lines[1], "Device or resource busy");
  std::string hint;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 60u) << lines[i];
    // Rejoined with one blank per break, so a word lost, split or repeated by the wrapping, or a
    // blank left at a line's end, makes the comparison with the original hint fail.
    hint += (i == 2 ? "" : " ") + lines[i];
  }
  EXPECT_EQ(hint, failure.hint);
}

TEST(OutcomeText, OtherProgramsOnThePortAreNamedInOneLine) {
  // No other programs gives an empty string rather than a sentence with no names in it.
  EXPECT_EQ(sharedPortLine({}), "");
  EXPECT_EQ(sharedPortLine({"screen (pid 42)"}), "The port is also open in screen (pid 42).");
  EXPECT_EQ(sharedPortLine({"screen (pid 42)", "cat (pid 7)"}),
            "The port is also open in screen (pid 42), cat (pid 7).");
}

}  // namespace
}  // namespace quintava
