// Message lines fitted to the screen: wrapped to its width, cut to its height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/screen_lines.h"

namespace quintava {
namespace {

// Runs fitLines on a table of messages and compares the whole returned list, so line order, line
// count and kept blanks all matter. Each row gives the input, the room in columns and rows, and
// the exact lines expected.
struct FitCase {
  const char* what;
  std::vector<std::string> lines;
  int columns, rows;
  std::vector<std::string> fitted;
};

// The path alone is exactly 62 columns wide. With "COM1: " before it and " is" after it the line
// takes 71, which fits 72; at 62 it must move to its own line. These strings must stay above
// kCases, which copies them during initialization from top to bottom.
const std::string kDevice = "COM1: /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 is missing.";
const std::string kLongName = std::string(70, 'x') + ".dat";
const std::string kFivePrograms =
    "The port is also open in sleep (pid 101), sleep (pid 102), sleep (pid 103), sleep (pid 104), minicom (pid 105).";

// The text room of a box on an 80x25 screen is 72 by 17, on a 70x20 screen 62 by 12.
const FitCase kCases[] = {
    {"a line that fits is kept, blanks and all; so is an empty one",
     {"  Download OK.  ", ""}, 72, 17, {"  Download OK.  ", ""}},
    {"a long device at 80 columns breaks at a blank",
     {kDevice, "Plug it in."}, 72, 17,
     {"COM1: /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 is", "missing.", "Plug it in."}},
    {"a long device at 70 columns: the path fits a line of its own and moves there whole",
     {kDevice}, 62, 12,
     {"COM1:", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "is missing."}},
    {"a path that no line holds breaks after its last '/' that fits",
     {"Cannot open /srv/links/usb-serial/the-step-controller-in-the-cellar-port0: gone"}, 40, 12,
     {"Cannot open /srv/links/usb-serial/", "the-step-controller-in-the-cellar-port0:", "gone"}},
    {"a long file name, a word without '/', is broken inside",
     {"Load error !", kLongName + ": No such file or directory"}, 62, 12,
     {"Load error !", std::string(62, 'x'), "xxxxxxxx.dat: No such file or directory"}},
    {"five programs on the port wrap at blanks",
     {kFivePrograms}, 62, 12,
     {"The port is also open in sleep (pid 101), sleep (pid 102),", "sleep (pid 103), sleep (pid 104), minicom (pid 105)."}},
    {"blanks before a word that needs a line of its own make no line",
     {"        Checksum error"}, 12, 12, {"Checksum", "error"}},
    {"a '/' at the start of a word is no place to break",
     {"/abcdefghij"}, 5, 12, {"/abcd", "efghi", "j"}},
    {"columns, not bytes: a wide character takes two",
     {"日本語日本"}, 4, 12, {"日本", "語日", "本"}},
    {"what the height cannot hold is one ellipsis line",
     {"one", "two", "three four five"}, 10, 3, {"one", "two", "..."}},
    {"exactly as many lines as rows: nothing is cut",
     {"one", "two", "three"}, 10, 3, {"one", "two", "three"}},
};

class FitLines : public testing::TestWithParam<FitCase> {};

// The height limit applies after wrapping. In the ellipsis row, "three four five" becomes two
// lines at 10 columns, making four in all; with 3 rows, two are kept and the last row becomes
// "...".
TEST_P(FitLines, WrapsToTheWidthAndCutsToTheHeight) {
  const FitCase& c = GetParam();
  EXPECT_EQ(fitLines(c.lines, c.columns, c.rows), c.fitted) << c.what;
}

// No name generator is given, so the tests are only numbered; the label printed on failure
// identifies the row.
INSTANTIATE_TEST_SUITE_P(Messages, FitLines, testing::ValuesIn(kCases));

}  // namespace
}  // namespace quintava
