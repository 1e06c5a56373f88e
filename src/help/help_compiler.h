#pragma once
// The help compiler: help source text in, the contents of a 32-bit help file out.
//
// Source language, line by line: ';' in the first column is a comment; ".topic A[=n][, B[=n]]..."
// starts a topic; an empty line ends a paragraph; a paragraph whose first line starts with a
// space is verbatim, any other is wrapped; "{text}" and "{text:Symbol}" are cross references,
// with "{{" for a literal '{' outside them and "}}" and "::" for '}' and ':' inside.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "help/help_writer.h"

namespace quintava {

inline constexpr int kMaxHelpContext = 16379;
inline constexpr std::size_t kMaxHelpSourceLine = 255;

struct HelpDiagnostic {
  bool isError = false;
  int line = 0;  // 1-based source line
  std::string message;
};

struct HelpCompileResult {
  bool ok = false;  // no errors; warnings may still be present
  HelpContents contents;
  std::map<std::string, int> symbols;  // every defined symbol and its context number
  std::vector<HelpDiagnostic> diagnostics;
};

// Stops at the first error.
HelpCompileResult compileHelpSource(std::string_view source);

// "Error: FILE(LINE): message" or "Warning: FILE(LINE): message".
std::string formatDiagnostic(const HelpDiagnostic& diagnostic, std::string_view fileName);

// C text that lists each defined symbol as "hcName = number", sorted by name.
std::string symbolFileText(const std::map<std::string, int>& symbols);

}  // namespace quintava
