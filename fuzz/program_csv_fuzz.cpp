// libFuzzer target for the CSV import: any text is a program or a refusal naming where, never a
// crash, and a program it accepts is written as CSV again and read back the same, file bytes and
// names alike.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/program_csv.h"
#include "files/program_file.h"
#include "fuzz_check.h"

using namespace quintava;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto result = programFromCsv(std::string_view(reinterpret_cast<const char*>(data), size));
  if (const auto* refusal = std::get_if<std::string>(&result)) {
    check(!refusal->empty());
    return 0;
  }
  const NamedProgram& made = std::get<NamedProgram>(result);
  check(!csvProblem(made.program));
  const auto again = programFromCsv(programCsv(made.program, made.names));
  check(std::holds_alternative<NamedProgram>(again));
  const NamedProgram& back = std::get<NamedProgram>(again);
  check(back.names == made.names);
  const auto bytes = programFileBytes(made.program);
  check(bytes.has_value());
  check(programFileBytes(back.program) == bytes);
  return 0;
}
