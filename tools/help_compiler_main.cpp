// quintava-helpc: compiles help source text into a help file, and optionally writes the C symbol
// file that lists the context number of each topic symbol.
//
//   quintava-helpc SOURCE HELPFILE [SYMBOLFILE]
//
// Diagnostics go to stderr as "Error: FILE(LINE): message" or "Warning: ...". The first error in
// the source ends the run with status 1 before either output is written; warnings alone give
// status 0. Each output is replaced whole (a new file renamed over the old one), so a build never
// sees half a file; a symbol file that cannot be written fails the run after the help file was.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "files/durable_file.h"
#include "help/help_compiler.h"
#include "help/help_writer.h"

namespace {

bool readWhole(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  bytes = buffer.str();
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: quintava-helpc SOURCE HELPFILE [SYMBOLFILE]\n";
    return 2;
  }
  const std::string sourcePath = argv[1];
  std::string source;
  if (!readWhole(sourcePath, source)) {
    std::cerr << "Error: cannot read " << sourcePath << "\n";
    return 1;
  }
  const auto fileName = std::filesystem::path(sourcePath).filename().string();
  auto result = quintava::compileHelpSource(source);
  for (const auto& diagnostic : result.diagnostics)
    std::cerr << quintava::formatDiagnostic(diagnostic, fileName) << "\n";
  if (!result.ok) return 1;

  if (!quintava::replaceFileContents(argv[2], quintava::writeHelpFile(result.contents))) {
    std::cerr << "Error: cannot write " << argv[2] << "\n";
    return 1;
  }
  if (argc == 4 && !quintava::replaceFileContents(argv[3], quintava::symbolFileText(result.symbols))) {
    std::cerr << "Error: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
