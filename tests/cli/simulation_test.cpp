// quintava-cli simulate: the numbers it reads and the table and JSON it prints.
#include "cli/simulation.h"

#include <gtest/gtest.h>

namespace quintava::cli {
namespace {

TEST(Simulate, ReadsSecondsAndPulsesAsTyped) {
  // The result is in whole milliseconds, so three decimals are the limit and a fourth is refused,
  // not rounded. A point needs digits on both sides, and nine digits before it are the most taken.
  const struct {
    const char* text;
    std::optional<long> ms;
  } seconds[] = {
      {"0", 0},       {"12", 12000},  {"2.5", 2500},         {"0.125", 125},     {"6.02", 6020},
      {"999999999", 999999999000L}, {"", std::nullopt},    {"1.", std::nullopt}, {".5", std::nullopt},
      {"1.2345", std::nullopt},     {"-1", std::nullopt},  {"1e3", std::nullopt}, {"1000000000", std::nullopt},
      {"2,5", std::nullopt},
  };
  for (const auto& c : seconds) EXPECT_EQ(millisecondsOfText(c.text), c.ms) << c.text;
  EXPECT_EQ(pulsesOfText("0"), 0);
  EXPECT_EQ(pulsesOfText("3000"), 3000);
  // Tests that there is no value; a count of 0 is a value and is accepted above.
  for (const char* wrong : {"", "-1", "2.0", "x", "1000000000"}) EXPECT_FALSE(pulsesOfText(wrong)) << wrong;
  EXPECT_EQ(secondsText(6000), "6 s");
  EXPECT_EQ(secondsText(2500), "2.5 s");
  EXPECT_EQ(secondsText(250), "0.25 s");
  EXPECT_EQ(secondsText(6125), "6.125 s");
}

TEST(Simulate, APassAsATableAndAsJson) {
  PlayedChanges changes;
  // Each moment holds the clock, the step counted from 0 (-1 at the end) and the output bits. The
  // lowest bit is column 1, so 0x05 lights columns 1 and 3.
  changes.moments = {{0, 0, 0x05}, {2500, 1, 0x80}, {3000, -1, 0x00}};
  EXPECT_EQ(changesText(changes, false),
            "    time  step  12345678\n"
            "     0 s     1  #.#.....\n"
            "   2.5 s     2  .......#\n"
            "     3 s   end  ........\n");
  EXPECT_EQ(changesJson(changes, false).dump(),
            R"({"changes":[{"outputs":5,"step":1,"time":0.0},{"outputs":128,"step":2,"time":2.5},)"
            R"({"outputs":0,"step":null,"time":3.0}],"repeats":false})");
  // The clock now counts pulses. The last moment is step 1 coming round again at pulse 2, which
  // gives the period in the closing line.
  changes.moments = {{0, 0, 0x01}, {1, 1, 0x02}, {2, 0, 0x01}};
  changes.repeats = true;
  EXPECT_EQ(changesText(changes, true),
            "pulses  step  12345678\n"
            "     0     1  #.......\n"
            "     1     2  .#......\n"
            "     2     1  #.......\n"
            "repeats every 2 pulses\n");
  // With pulses the key is clock and the number stays whole, where seconds give time as a decimal.
  EXPECT_EQ(momentJson({7, 1, 0x02}, true).dump(), R"({"clock":7,"outputs":2,"step":2})");
}

}  // namespace
}  // namespace quintava::cli
