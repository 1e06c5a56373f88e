/*
 * Turns a program into CSV text and back. Writing first compares the slots with the start-up state
 * and the delay texts with formatDelay, which settles how many rows and columns are needed, and
 * then puts out the rows. Reading cuts the text into lines, cellsOf cuts a line into cells, and
 * one CsvReader takes the heading, then the rows in order, and gives the program in finish. A
 * fault at any of these stages comes back as text, and reading stops at the first.
 */
#include "files/program_csv.h"

#include <algorithm>
#include <vector>

#include "model/number_text.h"
#include "model/program_ranges.h"

namespace quintava {

namespace {

// With eight outputs: step is column 0, the outputs are 1 to 8, delay is 9 and delay text 10.
// Messages count from 1.
constexpr std::size_t kStepColumn = 0, kFirstOutputColumn = 1, kDelayColumn = kFirstOutputColumn + static_cast<std::size_t>(kOutputCount),
                      kTextColumn = kDelayColumn + 1;
constexpr std::string_view kStepHeading = "step", kDelayHeading = "delay", kTextHeading = "delay text",
                           kEndRow = "end";

// Judged by the delay's text and not its value, so a slot that differs only in how its delay is
// written is still kept.
bool holdsStartUpState(const StepProgram& p, std::size_t slot) {
  return p.stepOutputs[slot] == 0 && p.delayText[slot] == formatDelay(kController.delay.min);
}

// Keeps the row count inside the slots whatever the program holds: 0 counts as 1, and a length
// above kMaxSteps as kMaxSteps.
int lengthOf(const StepProgram& p) { return std::clamp<int>(p.programLength, 1, kMaxSteps); }

// Quoted when a separator, a quote, a line end or a blank at either end would change it.
std::string cell(const std::string& text) {
  // cellsOf strips blanks around an unquoted cell, so a blank at either end lasts only inside
  // quotes.
  const bool plain = text.find_first_of(",\"\r\n") == std::string::npos &&
                     (text.empty() || (text.front() != ' ' && text.back() != ' '));
  if (plain) return text;
  std::string quoted = "\"";
  // A quote within the text is doubled: 5" pipe becomes "5"" pipe".
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// What a program file's reader takes as one token of a delay: the text it would read back.
bool isDelayToken(std::string_view text) {
  // ProgramFileParser drops CR, ends a token at the other white space and ends the input at 0x1A,
  // so a text holding one of these could not come back from a program file.
  if (text.empty() || text.size() > kDelayTextWidth) return false;
  return std::none_of(text.begin(), text.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x1A;
  });
}

// One record's cells; the reason when a quote is not right.
std::variant<std::vector<std::string>, std::string> cellsOf(std::string_view line, const std::string& row) {
  std::vector<std::string> cells;
  std::size_t i = 0;
  for (;;) {
    std::string text;
    const std::string where = row + ", column " + std::to_string(cells.size() + 1) + ": ";
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i < line.size() && line[i] == '"') {
      for (++i;; ++i) {
        if (i >= line.size()) return where + "a quote is not closed";
        if (line[i] == '"') {
          // The first of two quotes adds one to the text and the second is stepped over; a quote
          // without a second closes the cell.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            text += '"';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        text += line[i];
      }
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      if (i < line.size() && line[i] != ',') return where + "text after the closing quote";
    } else {
      // With no further comma the cell runs to the line's end; at the very end it is empty.
      const std::size_t end = std::min(line.find(',', i), line.size());
      text = std::string(line.substr(i, end - i));
      while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
      if (text.find('"') != std::string::npos) return where + "a quote inside a cell that does not begin with one";
      i = end;
    }
    cells.push_back(std::move(text));
    // Tested before the separator is skipped, so a line ending in a comma goes round once more:
    // "5," gives "5" and an empty cell, as a row with an empty delay text needs.
    if (i >= line.size()) return cells;
    ++i;  // the separator
  }
}

std::string quotedText(const std::string& text) { return "\"" + text + "\""; }

// Reads the heading and the rows one at a time, keeping what they say.
class CsvReader {
 public:
  std::optional<std::string> heading(const std::vector<std::string>& cells) {
    const std::string row = "row 1";
    // Ten headings without the text column, eleven with it.
    if (cells.size() != kDelayColumn + 1 && cells.size() != kTextColumn + 1)
      return row + ": " + std::to_string(cells.size()) + " headings, " + std::to_string(kDelayColumn + 1) + " or " +
             std::to_string(kTextColumn + 1) + " are needed (step, " + std::to_string(kOutputCount) + " outputs, delay)";
    if (cells[kStepColumn] != kStepHeading) return at(row, kStepColumn) + "\"step\" is needed";
    if (cells[kDelayColumn] != kDelayHeading) return at(row, kDelayColumn) + "\"delay\" is needed";
    if (cells.size() > kTextColumn && cells[kTextColumn] != kTextHeading)
      return at(row, kTextColumn) + "\"delay text\" is needed";
    // Each step row must have this many cells, and from here on at() can name an output's column
    // by its own heading.
    columns_ = cells.size();
    headings_ = cells;
    for (int k = 0; k < kOutputCount; ++k) {
      const std::string& name = cells[kFirstOutputColumn + static_cast<std::size_t>(k)];
      // programCsv heads a nameless output with its plain name, so that heading, or an empty one,
      // leaves the name empty.
      if (name.empty() || name == plainOutputName(k + 1)) continue;
      if (const auto problem = outputNameProblem(name))
        return at(row, kFirstOutputColumn + static_cast<std::size_t>(k)) + "the name " + quotedText(name) + ": " +
               *problem;
      made_.names.name[static_cast<std::size_t>(k)] = name;
    }
    return std::nullopt;
  }

  std::optional<std::string> step(const std::vector<std::string>& cells, int rowNumber) {
    const std::string row = "row " + std::to_string(rowNumber);
    // Tested before the cell count, since "end" is normally one cell; a row padded to "end,,,"
    // passes too, as long as the other cells are empty.
    if (cells[kStepColumn] == kEndRow) {
      if (std::any_of(cells.begin() + 1, cells.end(), [](const std::string& c) { return !c.empty(); }))
        return row + ": \"end\" stands alone in its row";
      if (ended_) return row + ": a second \"end\"";
      if (slots_ == 0) return row + ": \"end\" before any step";
      ended_ = true;
      // The rows so far are the program; those after "end" fill further slots without adding to
      // its length.
      length_ = slots_;
      return std::nullopt;
    }
    if (cells.size() != columns_)
      return row + ": " + std::to_string(cells.size()) + " cells, the heading has " + std::to_string(columns_);
    // Must come before slot is used as an index: slots_ equal to kMaxSteps is one past the last
    // slot.
    if (slots_ == kMaxSteps) return row + ": more than " + std::to_string(kMaxSteps) + " steps";
    const auto slot = static_cast<std::size_t>(slots_);
    // Compared as text, so "01" is refused for 1. The numbering runs on past "end": after three
    // steps and "end" the next row is 4.
    if (cells[kStepColumn] != std::to_string(slots_ + 1))
      return at(row, kStepColumn) + quotedText(cells[kStepColumn]) + " is not " + std::to_string(slots_ + 1);
    std::uint16_t mask = 0;
    for (std::size_t k = 0; k < kOutputCount; ++k) {
      const std::string& bit = cells[kFirstOutputColumn + k];
      if (bit != "0" && bit != "1") return at(row, kFirstOutputColumn + k) + quotedText(bit) + " is not 0 or 1";
      // Output k + 1 is bit k: the cells 1,0,1 and then zeros give the mask 5.
      if (bit == "1") mask = static_cast<std::uint16_t>(mask | (1u << k));
    }
    const std::string& delay = cells[kDelayColumn];
    // Limits the cell to one or two plain digits before readNumber sees it, so signs, blanks and
    // long numbers do not reach it.
    const bool digits = !delay.empty() && delay.size() <= 2 &&
                        std::all_of(delay.begin(), delay.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int value = digits ? readNumber(delay) : 0;
    if (!kController.delay.holds(value))
      return at(row, kDelayColumn) + quotedText(delay) + " is not a delay " + rangeText(kController.delay);
    // An empty or absent delay text stands for the program's own form, as programCsv leaves that
    // cell empty when the two agree.
    std::string text = formatDelay(value);
    if (columns_ > kTextColumn && !cells[kTextColumn].empty()) {
      const std::string& held = cells[kTextColumn];
      if (!isDelayToken(held))
        return at(row, kTextColumn) + quotedText(held) + " is not a delay's text (1 or 2 characters, no blank)";
      // The two columns must agree: "05" beside 5 is kept as it stands, "7" beside 5 is refused.
      if (readNumber(held) != value) return at(row, kTextColumn) + quotedText(held) + " does not read as " + delay;
      text = held;
    }
    // Stored only once the whole row has passed, so a refused row leaves its slot as it was.
    made_.program.stepOutputs[slot] = mask;
    made_.program.stepDelays[slot] = static_cast<std::int16_t>(value);
    made_.program.delayText[slot] = text;
    ++slots_;
    return std::nullopt;
  }

  std::variant<NamedProgram, std::string> finish(int rows) {
    // Without "end" the program is as long as the rows read.
    if (!ended_) length_ = slots_;
    if (length_ == 0) return std::string(rows == 0 ? "no heading and no steps" : "no steps");
    // The slots after the end: all of them, or none, as a program file holds all 50.
    const int after = slots_ - length_;
    // With "end" after 3 steps, either no rows or the remaining 47 may follow; a number between
    // would leave it open what the other slots held.
    if (ended_ && after != 0 && after != kMaxSteps - length_)
      return counted(static_cast<std::size_t>(after), "row", "rows") + " after \"end\"; length " +
             std::to_string(length_) + " leaves " + std::to_string(kMaxSteps - length_);
    made_.program.programLength = static_cast<std::int16_t>(length_);
    return made_;
  }

  // Slots the CSV leaves out keep these start-up values, so they must be in place before the first
  // row.
  CsvReader() { initStepProgram(made_.program); }

 private:
  std::string at(const std::string& row, std::size_t column) const {
    std::string heading = column < headings_.size() ? headings_[column] : std::string();
    // The fixed columns go by the name they should have, so a wrong heading there is reported
    // under the one expected.
    if (column == kStepColumn) heading = kStepHeading;
    if (column == kDelayColumn) heading = kDelayHeading;
    if (column == kTextColumn) heading = kTextHeading;
    // Only an output column can still be without a name here: index 4 gives out4, shown as column
    // 5.
    if (heading.empty()) heading = plainOutputName(static_cast<int>(column - kFirstOutputColumn) + 1);
    return row + ", column " + std::to_string(column + 1) + " (" + heading + "): ";
  }

  NamedProgram made_;
  std::vector<std::string> headings_;
  std::size_t columns_ = 0;
  // slots_ counts the step rows taken and so is also the index of the next slot; length_ counts
  // those before "end".
  int slots_ = 0, length_ = 0;
  bool ended_ = false;
};

}  // namespace

std::optional<std::string> csvProblem(const StepProgram& program) {
  const auto problems = rangeProblems(program);
  if (problems.empty()) return std::nullopt;
  // Only the first problem is told.
  return rangeProblemText(problems.front()) + ", which a CSV cannot hold";
}

std::string programCsv(const StepProgram& given, const OutputNames& names, CsvDelays delays) {
  StepProgram program = given;
  // Rewrites the texts in the copy alone; none then differs from its value's form, so no text
  // column appears below.
  if (delays == CsvDelays::Values)
    for (std::size_t i = 0; i < kMaxSteps; ++i) program.delayText[i] = formatDelay(program.stepDelays[i]);
  const int length = lengthOf(program);
  int slots = length;
  // One slot past the end that differs brings in all of them: with length 3 and a change in slot
  // 20, all 50 rows are written, as finish takes all or none.
  for (int i = length; i < kMaxSteps; ++i)
    if (!holdsStartUpState(program, static_cast<std::size_t>(i))) slots = kMaxSteps;
  bool ownTexts = false;
  for (int i = 0; i < slots; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    ownTexts = ownTexts || program.delayText[slot] != formatDelay(program.stepDelays[slot]);
  }
  std::string text(kStepHeading);
  for (int k = 0; k < kOutputCount; ++k) {
    const std::string& name = names.name[static_cast<std::size_t>(k)];
    text += "," + cell(name.empty() ? plainOutputName(k + 1) : name);
  }
  text += "," + std::string(kDelayHeading) + (ownTexts ? "," + std::string(kTextHeading) : "") + "\n";
  for (int i = 0; i < slots; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    // Reached only when rows follow the program; otherwise i stops short of length and no "end" is
    // written.
    if (i == length) text += std::string(kEndRow) + "\n";
    text += std::to_string(i + 1);
    for (int k = 0; k < kOutputCount; ++k) text += ((program.stepOutputs[slot] >> k) & 1) ? ",1" : ",0";
    text += "," + std::to_string(program.stepDelays[slot]);
    if (ownTexts) {
      const std::string& held = program.delayText[slot];
      text += "," + (held == formatDelay(program.stepDelays[slot]) ? std::string() : cell(held));
    }
    text += "\n";
  }
  return text;
}

std::variant<NamedProgram, std::string> programFromCsv(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  CsvReader reader;
  int rowNumber = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A line end after the last row leaves nothing, so it does not count as an empty row; a blank
    // line between rows does.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string row = "row " + std::to_string(++rowNumber);
    if (line.find_first_not_of(" \t") == std::string_view::npos) return row + ": empty";
    auto parsed = cellsOf(line, row);
    if (const auto* wrong = std::get_if<std::string>(&parsed)) return *wrong;
    const auto& cells = std::get<std::vector<std::string>>(parsed);
    // The heading must come first: step() checks each row against the column count it stored.
    const auto problem = rowNumber == 1 ? reader.heading(cells) : reader.step(cells, rowNumber);
    if (problem) return *problem;
  }
  return reader.finish(rowNumber);
}

}  // namespace quintava
