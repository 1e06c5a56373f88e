// quintava-cli show: the program as a table and, on a terminal, as the overview's timeline.
#include "cli/program_table.h"

#include <gtest/gtest.h>

namespace quintava::cli {
namespace {

StepProgram threeSteps() {
  StepProgram p;
  initStepProgram(p);
  p.programLength = 3;
  p.stepOutputs[0] = 0x05;
  p.stepDelays[0] = 2;
  p.stepOutputs[1] = 0x02;
  p.stepDelays[1] = 1;
  p.stepOutputs[2] = 0x81;
  p.stepDelays[2] = 1;
  return p;
}

TEST(ShowTable, TheTotalLineCountsStepsInWords) {
  StepProgram p = threeSteps();
  EXPECT_NE(programTable(p, false).find("\n3 steps: 4 s at normal speed, 0.4 s at fast speed\n"), std::string::npos)
      << programTable(p, false);
  p.programLength = 1;
  EXPECT_NE(programTable(p, false).find("\n1 step: 2 s at normal speed, 0.2 s at fast speed\n"), std::string::npos)
      << programTable(p, false);
}

// Each row gives the time its step lasts: seconds at normal speed, tenths at fast speed.
TEST(ShowTable, EachStepsTimeAtTheSpeedOfTheSettings) {
  StepProgram p = threeSteps();
  p.stepDelays[0] = 42;
  EXPECT_EQ(programTable(p, false).substr(0, 70),
            "step  12345678  delay\n"
            "   1  #.#.....     42 s\n"
            "   2  .#......      1 s\n");
  EXPECT_EQ(programTable(p, true).substr(0, 84),
            "step  12345678  delay at Fast speed\n"
            "   1  #.#.....    4.2 s\n"
            "   2  .#......    0.1 s\n");
}

TEST(ShowTimeline, RowsOfCellsAsWideAsTheDelaysAndTheEndOfTheProgram) {
  // 8 cells for the steps in a 15-column terminal: 4, 2 and 2 of them (2 s, 1 s, 1 s).
  EXPECT_EQ(timelineText(threeSteps(), 15, false),
            "step  1   2 3 \n"
            "out 1 ####|.##|\n"
            "out 2 |...##|.|\n"
            "out 3 ####|.|.|\n"
            "out 4 |...|.|.|\n"
            "out 5 |...|.|.|\n"
            "out 6 |...|.|.|\n"
            "out 7 |...|.|.|\n"
            "out 8 |...|.##|\n");
}

TEST(ShowTimeline, AProgramWiderThanTheTerminalIsCutWithAMark) {
  StepProgram p;
  initStepProgram(p);
  p.programLength = 50;
  const std::string text = timelineText(p, 30, false);
  EXPECT_NE(text.find("out 1 |||||||||||||||||||||||>\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace quintava::cli
