/*
 * Checks the text screen that operatorRows builds from an OperatorView for a given width and
 * height. The tests start from the same sample view, then compare rows by index and column where
 * position matters, or search the joined screen where only the presence of a text does.
 */
#include "station/operator_layout.h"

#include <gtest/gtest.h>

namespace quintava {
namespace {

// One tile each passed, failed and writing, and a fourth left at its defaults. The failed tile
// sets no seconds, so its line reads 0.0 s while its entry in the recent list reads 3.0 s.
OperatorView fourPorts() {
  OperatorView v;
  v.program = "valve-7.dat";
  v.fingerprint = "1A2B3C4D";
  v.log = "line-3.jsonl";
  v.operatorName = "Ann";
  for (const char* port : {"usb:A1", "usb:A2", "path:pci-0000:00:14.0-usb-0:2.3:1.0-port0", "COM1"}) {
    Tile t;
    t.port = port;
    v.tiles.push_back(t);
  }
  v.tiles[0].unit = "SN1", v.tiles[0].state = TileState::Passed, v.tiles[0].seconds = 12.34;
  v.tiles[1].unit = "SN2", v.tiles[1].state = TileState::Failed, v.tiles[1].why = "Checksum error !",
  v.tiles[1].attempts = 3;
  v.tiles[2].unit = "SN3", v.tiles[2].state = TileState::Writing, v.tiles[2].percent = 50;
  v.totals = {2, 1, 1};
  v.recent = {{"SN2", "usb:A2", false, "Checksum error !", 3.0, 3}, {"SN1", "usb:A1", true, "", 12.34, 1}};
  v.typed = "SN4";
  return v;
}

// The newline after each row keeps a search from matching text that runs over from one row into
// the next.
std::string joined(const std::vector<std::string>& rows) {
  std::string all;
  for (const auto& r : rows) all += r + "\n";
  return all;
}

TEST(OperatorLayout, EveryRowFillsTheScreenAtEverySize) {
  // The last size is smaller than a single tile; rows must still be cut to exactly one character.
  // Widths are compared in bytes, so a multi-byte character in a row would fail here.
  for (const auto& [w, h] : {std::pair{80, 25}, {120, 40}, {200, 60}, {40, 10}, {1, 1}}) {
    const auto rows = operatorRows(fourPorts(), w, h);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(h)) << w << "x" << h;
    for (const auto& row : rows) EXPECT_EQ(row.size(), static_cast<std::size_t>(w)) << w << "x" << h << ": " << row;
  }
}

// At 80x25 four tiles stand two by two: PASS and FAIL in letters three rows high, the failure's
// words and its key, the one writing with its bar; the totals and the last units below.
TEST(OperatorLayout, FourPortsAtTheSmallestScreen) {
  const auto rows = operatorRows(fourPorts(), 80, 25);
  EXPECT_EQ(rows[0].rfind("Quintava station  valve-7.dat  fingerprint 1A2B3C4D  log line-3.jsonl  ", 0), 0u);
  EXPECT_EQ(rows[1].rfind("Operator: Ann", 0), 0u);
  // 37 dashes, two corners and a space make 40 columns, so two tiles fill the 80.
  const std::string frame = "+" + std::string(37, '-') + "+ ";
  EXPECT_EQ(rows[2], frame + frame);
  EXPECT_EQ(rows[3].substr(0, 40), "|1 usb:A1                             | ");
  EXPECT_EQ(rows[4].substr(0, 40), "|SN1: PASS in 12.3 s                  | ");
  EXPECT_EQ(rows[4].substr(40), "|SN2: FAIL in 0.0 s, attempt 3        | ");
  EXPECT_EQ(rows[5].substr(0, 20), "|  ###  #   ##  ##  ");
  EXPECT_EQ(rows[6].substr(0, 20), "|  ### ###  #   #   ");
  EXPECT_EQ(rows[7].substr(0, 20), "|  #   # # ##  ##   ");
  EXPECT_EQ(rows[5].substr(40, 20), "|  ###  #  # #      ");
  // The key number is one above the tile's: tile 2 answers to F3.
  EXPECT_EQ(rows[8].substr(40), "|F3 again: Checksum error !           | ");
  // 35 columns remain after "3 ", so the 41-character port keeps its first 32 and ends in three
  // dots.
  EXPECT_EQ(rows[11].substr(0, 40), "|3 path:pci-0000:00:14.0-usb-0:2.3:...| ");
  EXPECT_EQ(rows[12].substr(0, 40), "|SN3: writing 50%                     | ");
  // The bar has 35 cells; half is 17.5, drawn as 17 filled.
  EXPECT_EQ(rows[14].substr(0, 40), "|[#################..................]| ");
  const std::string all = joined(rows);
  EXPECT_NE(all.find("Units 2   Passed 1   Failed 1   Yield 50.0 %"), std::string::npos) << all;
  EXPECT_NE(all.find("  SN2  usb:A2  FAIL: Checksum error !  3.0 s"), std::string::npos) << all;
  EXPECT_NE(all.find("Scan a unit: SN4_"), std::string::npos) << all;
  EXPECT_EQ(all.find("not shown"), std::string::npos) << all;
}

TEST(OperatorLayout, TilesThatDoNotFitAreCountedAndTheWideScreenShowsThemAll) {
  OperatorView v = fourPorts();
  // Makes twelve tiles; four fit at 80x25, which leaves the eight in the message.
  for (int i = 0; i < 8; ++i) v.tiles.push_back(v.tiles[3]);
  EXPECT_NE(joined(operatorRows(v, 80, 25)).find("(8 ports not shown: a larger terminal shows them)"), std::string::npos);
  const std::string wide = joined(operatorRows(v, 160, 40));
  EXPECT_EQ(wide.find("not shown"), std::string::npos) << wide;
  EXPECT_NE(wide.find("|12 COM1"), std::string::npos) << wide;
}

}  // namespace
}  // namespace quintava
