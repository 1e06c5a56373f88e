/*
 * Checks the conversion of a step program to CSV text and back, with the bytes of the program file
 * as the measure of sameness. Most round trips start as file text from `fileOf`, which `programOf`
 * parses and applies to a StepProgram; the CSV made from it goes through `readBack`, and
 * `programFileBytes` of the result is compared with the expected file. Other tests fix the exact
 * CSV text, the looser input a spreadsheet writes and the wording of refusals. `programFromCsv`
 * answers with either a NamedProgram or a refusal string, so the tests ask which one is held
 * before taking it.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "files/program_csv.h"
#include "files/program_file.h"
#include "model/number_text.h"
#include "model/program_edits.h"

using namespace quintava;

namespace {

// A program file: 50 "mask delay" lines from `slot`, then the length.
std::string fileOf(const std::function<std::string(int)>& slot, int length) {
  std::string s = "TarvolindQuintava\r\n";
  for (int i = 0; i < kMaxSteps; ++i) s += slot(i) + "\r\n";
  return s + std::to_string(length);
}

// The program a file holds, as loading it gives it, or with its delay texts as the file wrote them.
StepProgram programOf(const std::string& bytes, bool asWritten = false) {
  StepProgram p;
  const auto content = parseProgramFile(bytes);
  // A failed parse does not stop the test here: the caller gets a default-constructed program and
  // the message shows the bytes.
  EXPECT_TRUE(content) << bytes;
  if (content) applyLoadedProgram(p, *content);
  // Has to come after applyLoadedProgram, which sets the delay texts too: for the line "0  1"
  // loading leaves "1", and this step puts " 1" in its place.
  if (content && asWritten) takeDelaysAsWritten(p, *content);
  return p;
}

// Indexes count from 0 and headings from 1, so name[1] heads the out2 column and name[4] the out5
// column. The names left empty come out as the plain outN headings.
OutputNames someNames() {
  OutputNames n;
  n.name[1] = "pump";
  n.name[4] = "valve \"A\", B";  // quoted in the heading
  return n;
}

NamedProgram readBack(const std::string& csv) {
  auto parsed = programFromCsv(csv);
  // The refusal is taken from the variant only when the check fails, since gtest evaluates the
  // streamed message only then; on success std::get would throw here.
  EXPECT_TRUE(std::holds_alternative<NamedProgram>(parsed)) << csv << std::get<std::string>(parsed);
  return std::holds_alternative<NamedProgram>(parsed) ? std::get<NamedProgram>(parsed) : NamedProgram{};
}

// Each case runs four times: delay texts as written or as loaded, and with or without output
// names. The names are not part of the program file, so they are compared on their own.
TEST(ProgramCsv, GivesBackTheSameProgramFileByteForByte) {
  const auto startUp = [](int) { return std::string("0  1"); };
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"one step", fileOf(startUp, 1)},
      {"every slot a step", fileOf([](int i) { return std::to_string(i * 5 % 256) + " " + formatDelay(i % 99 + 1); }, 50)},
      // Ended early (E in the editor): the slots after the end keep their steps, and the file them.
      {"slots after the end", fileOf([](int i) { return i == 30 ? std::string("255 99") : "1 " + formatDelay(7); }, 3)},
      // Loaded from a file and saved unedited, or written by another tool: "5", "05", "+5".
      {"delay texts as a file held them",
       fileOf([](int i) { return i == 0 ? "3 5" : i == 1 ? "3 05" : i == 2 ? "3 +5" : i == 9 ? "0 1" : "0  1"; }, 2)},
  };
  for (const auto& c : cases) {
    // As the file wrote it, the file's bytes again; as loaded (a delay's blank dropped), what a
    // save of that program writes.
    for (const bool asWritten : {true, false}) {
      const StepProgram program = programOf(c.file, asWritten);
      // Stops the test if the program cannot be put in a CSV, as the comparisons below would then
      // mean nothing.
      ASSERT_FALSE(csvProblem(program)) << c.what;
      // The fallback "?" differs from the "" used for the program read back, so two failed
      // encodings cannot pass as equal.
      const std::string expected = asWritten ? c.file : programFileBytes(program).value_or("?");
      for (const OutputNames& names : {OutputNames{}, someNames()}) {
        const std::string csv = programCsv(program, names);
        const NamedProgram back = readBack(csv);
        EXPECT_EQ(programFileBytes(back.program).value_or(""), expected) << c.what << "\n" << csv;
        EXPECT_EQ(back.names, names) << c.what;
      }
    }
  }
}

TEST(ProgramCsv, ARowAStepWithTheNamesAsHeadings) {
  StepProgram p;
  initStepProgram(p);
  p.programLength = 2;
  // Bit 0 is out1, so 0b10000011 switches on out1, out2 and out8: the 1s under out1, pump and out8
  // in the first row.
  p.stepOutputs[0] = 0b10000011;
  setDelay(p, 0, 10);
  p.stepOutputs[1] = 0b00000010;
  setDelay(p, 1, 5);
  EXPECT_EQ(programCsv(p, someNames()),
            "step,out1,pump,out3,out4,\"valve \"\"A\"\", B\",out6,out7,out8,delay\n"
            "1,1,1,0,0,0,0,0,1,10\n"
            "2,0,1,0,0,0,0,0,0,5\n");

  // The length becomes 1, but slot 2 still differs from a start-up slot. The CSV then has to carry
  // all 50 slots, with an "end" row where the program stops.
  endAfter(p, 0);  // step 2 stays in its slot after the end
  p.delayText[0] = "10";
  // "05" is not how a delay of 5 is normally written (" 5"), so it needs the delay text column.
  // The "10" of step 1 is the normal text, and its cell stays empty.
  p.delayText[1] = "05";
  EXPECT_EQ(programCsv(p, {}),
            "step,out1,out2,out3,out4,out5,out6,out7,out8,delay,delay text\n"
            "1,1,1,0,0,0,0,0,1,10,\n"
            "end\n"
            "2,0,1,0,0,0,0,0,0,5,05\n" +
                [] {
                  std::string rest;
                  for (int i = 3; i <= kMaxSteps; ++i) rest += std::to_string(i) + ",0,0,0,0,0,0,0,0,1,\n";
                  return rest;
                }());
}

TEST(ProgramCsv, AsValuesTheDelaysHaveNoTextColumn) {
  // The texts "05" and "06" would call for a delay text column; CsvDelays::Values writes only 5
  // and 6 and leaves out the slots after the end.
  const StepProgram loaded = programOf(fileOf([](int i) { return i < 2 ? "1 0" + std::to_string(i + 5) : "0  1"; }, 2));
  const std::string csv = programCsv(loaded, {}, CsvDelays::Values);
  EXPECT_EQ(csv, "step,out1,out2,out3,out4,out5,out6,out7,out8,delay\n1,1,0,0,0,0,0,0,0,5\n2,1,0,0,0,0,0,0,0,6\n");
}

TEST(ProgramCsv, WhatASpreadsheetWritesIsReadToo) {
  // A byte-order mark, CR LF, blanks around cells, quoted cells, no last line end, empty headings.
  const NamedProgram read = readBack(
      "\xEF\xBB\xBFstep, out1 ,\"pump\",,out4,out5,out6,out7,out8,delay\r\n"
      "\"1\", 1, 0,0,0,0,0,0,0, 42 \r\n"
      "2,0,1,0,0,0,0,0,0,\"7\"\r\n"
      "end,,,,,,,,,");
  // The "end" row counts as standing alone because its other cells are empty, and with nothing
  // after it the length is the two steps read.
  EXPECT_EQ(read.program.programLength, 2);
  EXPECT_EQ(read.program.stepOutputs[0], 1);
  EXPECT_EQ(read.program.delayText[0], "42");
  EXPECT_EQ(read.program.stepOutputs[1], 2);
  // Without a delay text column the text is built from the value, so the cell "7" becomes " 7",
  // two characters wide.
  EXPECT_EQ(read.program.delayText[1], " 7");
  EXPECT_EQ(read.program.stepDelays[1], 7);
  EXPECT_EQ(read.names.name[1], "pump");
  // The empty third output heading gives no name, just as "out1" and "out4" do.
  EXPECT_EQ(read.names.name[2], "");
}

// Rows and columns count from 1 with the heading as row 1, so step 1 is in row 2 and out4 in
// column 5. A case holds one fault in otherwise valid text where it can, so that the refusal is
// sure to come from that fault.
TEST(ProgramCsv, AWrongCellIsNamedByRowAndColumn) {
  const std::string heading = "step,out1,out2,out3,out4,out5,out6,out7,out8,delay\n";
  const std::string withText = "step,out1,out2,out3,out4,out5,out6,out7,out8,delay,delay text\n";
  const std::string step1 = "1,0,0,0,0,0,0,0,0,1\n";
  std::string fifty;
  // Fifty valid rows fill every slot, so a row numbered 51 is refused for the count and not for
  // its cells.
  for (int i = 1; i <= 50; ++i) fifty += std::to_string(i) + ",0,0,0,0,0,0,0,0,1\n";
  const struct {
    std::string csv;
    const char* refusal;
  } cases[] = {
      {"", "no heading and no steps"},
      {heading, "no steps"},
      {"step;out1;out2\n1;0;0\n", "row 1: 1 headings, 10 or 11 are needed (step, 8 outputs, delay)"},
      {"Step,out1,out2,out3,out4,out5,out6,out7,out8,delay\n" + step1, "row 1, column 1 (step): \"step\" is needed"},
      {"step,out1,out2,out3,out4,out5,out6,out7,out8,time\n" + step1, "row 1, column 10 (delay): \"delay\" is needed"},
      {"step,out1,out2,out3,out4,out5,out6,out7,out8,delay,text\n" + step1,
       "row 1, column 11 (delay text): \"delay text\" is needed"},
      {"step,out1,far too long a name,out3,out4,out5,out6,out7,out8,delay\n" + step1,
       "row 1, column 3 (far too long a name): the name \"far too long a name\": 19 characters, more than 12"},
      {"step,out2,out1,out3,out4,out5,out6,out7,out8,delay\n" + step1,
       "row 1, column 2 (out2): the name \"out2\": out2 stands for an output without a name"},
      {heading + "1,0,0,0,2,0,0,0,0,1\n", "row 2, column 5 (out4): \"2\" is not 0 or 1"},
      {heading + step1 + "2,0,0,0,0,0,0,0,,1\n", "row 3, column 9 (out8): \"\" is not 0 or 1"},
      {heading + step1 + "3,0,0,0,0,0,0,0,0,1\n", "row 3, column 1 (step): \"3\" is not 2"},
      {heading + "1,0,0,0,0,0,0,0,0,0\n", "row 2, column 10 (delay): \"0\" is not a delay 1-99"},
      {heading + "1,0,0,0,0,0,0,0,0,100\n", "row 2, column 10 (delay): \"100\" is not a delay 1-99"},
      {heading + "1,0,0,0,0,0,0,0,0,+5\n", "row 2, column 10 (delay): \"+5\" is not a delay 1-99"},
      {heading + "1,0,0,0,0,0,0,0,0,5 s\n", "row 2, column 10 (delay): \"5 s\" is not a delay 1-99"},
      {heading + "1,0,0,0,0,0,0,0,1\n", "row 2: 9 cells, the heading has 10"},
      {heading + "1,0,0,0,0,0,0,0,0,1,\n", "row 2: 11 cells, the heading has 10"},
      {withText + "1,0,0,0,0,0,0,0,0,5,06\n", "row 2, column 11 (delay text): \"06\" does not read as 5"},
      {withText + "1,0,0,0,0,0,0,0,0,5,005\n",
       "row 2, column 11 (delay text): \"005\" is not a delay's text (1 or 2 characters, no blank)"},
      {withText + "1,0,0,0,0,0,0,0,0,5,\" 5\"\n",
       "row 2, column 11 (delay text): \" 5\" is not a delay's text (1 or 2 characters, no blank)"},
      {heading + "1,0,\"0,0,0,0,0,0,0,1\n", "row 2, column 3: a quote is not closed"},
      {heading + "1,0,\"0\"x,0,0,0,0,0,0,1\n", "row 2, column 3: text after the closing quote"},
      {heading + "1,0,0\"\",0,0,0,0,0,0,1\n", "row 2, column 3: a quote inside a cell that does not begin with one"},
      {heading + step1 + "\n2,0,0,0,0,0,0,0,0,1\n", "row 3: empty"},
      {heading + "end\n" + step1, "row 2: \"end\" before any step"},
      {heading + step1 + "end,1\n", "row 3: \"end\" stands alone in its row"},
      {heading + step1 + "end\nend\n", "row 4: a second \"end\""},
      {heading + step1 + "end\n2,0,0,0,0,0,0,0,0,1\n", "1 row after \"end\"; length 1 leaves 49"},
      {heading + fifty + "51,0,0,0,0,0,0,0,0,1\n", "row 52: more than 50 steps"},
  };
  for (const auto& c : cases) {
    const auto parsed = programFromCsv(c.csv);
    // Must stop the test on accepted input, since std::get on the next line throws if the variant
    // holds a program.
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.csv;
    EXPECT_EQ(std::get<std::string>(parsed), c.refusal) << c.csv;
  }
}

TEST(ProgramCsv, AValueTheControllerCannotTakeHasNoCsv) {
  StepProgram p = programOf(fileOf([](int i) { return i == 2 ? std::string("300 5") : "0  1"; }, 4));
  EXPECT_EQ(csvProblem(p).value_or(""), "step 3: mask 300 is not 0-255, which a CSV cannot hold");
  // Slot 40 lies far beyond the length of 4, which shows that the slots after the end are checked
  // as well.
  p = programOf(fileOf([](int i) { return i == 40 ? std::string("0 0") : "0  1"; }, 4));
  EXPECT_EQ(csvProblem(p).value_or(""), "step 41: delay 0 is not 1-99, which a CSV cannot hold");
}

}  // namespace
