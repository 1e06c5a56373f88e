#pragma once
// A program as CSV for a spreadsheet or a diff: a heading, then a row a step with its eight outputs
// as 0 or 1 and its delay. Read back it gives the very program file it came from:
//
//   step,out1,pump,out3,out4,out5,out6,out7,out8,delay      a named output has its name as heading
//   1,1,0,0,0,0,0,0,0,10
//   2,0,1,0,0,0,0,0,0,5
//   end                                                     only when a slot after the program's end
//   3,0,0,0,0,0,0,0,0,7                                     holds more than the start-up state:
//   ...                                                     then every one of them, up to 50
//
// A last column "delay text" appears when a delay's text in the file is not the form the program
// writes itself (" 5" and "10"; a file may hold "5" or "05"): that text where it differs, empty
// elsewhere.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "model/output_names.h"
#include "model/step_program.h"

namespace quintava {

// Reading gives up past this size: a full program's CSV is about 2 KiB.
constexpr std::size_t kProgramCsvReadLimit = 1 << 20;

// What keeps a program from being written as CSV (a value out of the controller's range, which its
// cells cannot hold), or nothing.
std::optional<std::string> csvProblem(const StepProgram& program);

// The CSV of a program that has no csvProblem: with the delay texts as held, or with the values
// only (no "delay text" column), for a spreadsheet that need not give back the very bytes.
enum class CsvDelays { AsHeld, Values };
std::string programCsv(const StepProgram& program, const OutputNames& names, CsvDelays delays = CsvDelays::AsHeld);

// The program and names a CSV gives, or the first wrong cell named by row and column
// ("row 3, column 5 (out4): \"2\" is not 0 or 1"). Rows count from the heading's, as a
// spreadsheet numbers them; line ends may be LF or CR LF, and a UTF-8 byte-order mark is skipped.
std::variant<NamedProgram, std::string> programFromCsv(std::string_view text);

}  // namespace quintava
