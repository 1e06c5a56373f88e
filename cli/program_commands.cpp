#include "cli/program_commands.h"

#include <unistd.h>

#include "cli/exit_status.h"
#include "cli/output.h"
#include "cli/program_import.h"
#include "cli/program_table.h"
#include "files/durable_file.h"
#include "files/name_text.h"
#include "files/names_file.h"
#include "files/program_csv.h"
#include "files/program_file.h"
#include "files/safe_open.h"
#include "jobs/inputs.h"
#include "jobs/result_json.h"

namespace quintava::cli {

namespace {

using namespace jobs;

// The names beside a program file; standard input has none. A names file that is wrong is said
// in `problem`, and the program is shown without names.
OutputNames namesFor(const std::string& programFile, std::string& problem) {
  if (programFile == "-") return {};
  const NamesRead read = readNamesFor(programFile);
  if (!read.problem.empty()) problem = printableText(read.path) + ": " + read.problem + "; names not loaded";
  return read.names;
}

}  // namespace

// The program is shown even when quintava.stp or the names file is not right: the status then says
// that a file is incorrect.
int showProgram(const Options& o) {
  // A CSV gives back the very file: each delay as the file wrote it.
  const auto program = programFrom(o.programFile, false, o.csv ? DelayTexts::AsWritten : DelayTexts::AsLoaded);
  if (!program) return fail(kBadFile, program.error.message);
  std::string namesProblem;
  const OutputNames names = namesFor(o.programFile, namesProblem);
  const auto settings = settingsFrom("", false);
  if (o.csv) {
    if (const auto problem = csvProblem(*program.value))
      return fail(kBadFile, printableText(o.programFile) + ": " + *problem + "; no CSV printed");
    printBytes(programCsv(*program.value, names));
  } else if (o.json) {
    nlohmann::json shown = programJson(*program.value, settings.value, names);
    if (!settings) shown["settings_error"] = settings.error.message;
    if (!namesProblem.empty()) shown["names_error"] = namesProblem;
    printJson(shown);
  } else {
    // Each step's time at the speed of the settings (normal speed when they cannot be read).
    const bool fast = settings && settings.value->speed == 1;
    std::string table = programTable(*program.value, fast, names);
    // On a terminal, the overview's timeline as well, as wide as the terminal.
    if (::isatty(STDOUT_FILENO) == 1)
      table += "\n" + timelineText(*program.value, static_cast<int>(terminalWidth(STDOUT_FILENO)), fast, names);
    printBytes(table);
  }
  if (!namesProblem.empty()) fail(kBadFile, namesProblem);
  if (!settings && !o.csv) return fail(kBadFile, settings.error.message);
  return namesProblem.empty() ? kOk : kBadFile;
}

// A program file from JSON or CSV: to standard output, or written as every program file is, with
// its names beside it.
int importProgram(const Options& o) {
  constexpr std::size_t kLimit = 1 << 20;  // a program's JSON is about 4 KiB, its CSV 2
  const std::string name = printableText(o.jsonFile);
  const auto text = o.jsonFile == "-" ? readUpTo(STDIN_FILENO, kLimit) : readRegularFile(o.jsonFile, kLimit);
  if (!text) return fail(kBadFile, name + " cannot be read: " + text.errorText());
  if (text->size() > kLimit)
    return fail(kBadFile, name + ": longer than 1 MiB, no program's " + (o.csv ? "CSV" : "JSON") + "; nothing written");
  const auto made = o.csv ? programFromCsv(*text) : programFromJson(*text);
  if (const auto* refused = std::get_if<std::string>(&made))
    return fail(kBadFile, name + ": " + *refused + "; nothing written");
  const NamedProgram& program = std::get<NamedProgram>(made);
  const auto bytes = programFileBytes(program.program);
  if (!bytes) return fail(kBadFile, "the program does not fit a program file");
  if (o.outFile.empty() || o.outFile == "-") {
    printBytes(*bytes);
    return kOk;
  }
  if (const auto refused = writableOut(o.outFile)) return fail(kBadFile, refused->message);
  if (const auto written = replaceFileContents(o.outFile, *bytes); !written)
    return fail(kBadFile, "Save error ! " + printableText(o.outFile) + ": " + written.errorText());
  if (const auto written = writeNamesFor(o.outFile, program.names); !written)
    return fail(kBadFile, "Save error ! " + printableText(namesFilePath(o.outFile)) + ": " + written.errorText());
  return kOk;
}

}  // namespace quintava::cli
