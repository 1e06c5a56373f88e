#pragma once
// NAME.names beside NAME.dat: the outputs' names, one "N=name" a line, so the program file keeps
// the format the controller's tools know.
#include <string>
#include <string_view>
#include <variant>

#include "files/file_result.h"
#include "model/output_names.h"

namespace quintava {

// Reading gives up past this size: eight names take under 200 bytes.
constexpr std::size_t kNamesFileReadLimit = 4096;

// The names file's ending beside its program's name.
constexpr const char* kNamesFileEnding = ".names";

// prog.dat -> prog.names: a ".dat" ending (any letter case) replaced, any other name extended.
std::string namesFilePath(const std::string& programPath);

// "1=pump\n3=valve A\n": the named outputs in order; empty without names.
std::string namesFileText(const OutputNames& names);
// The names a file's text gives, or what is wrong with it ("line 2: ..."). Blank lines and blanks
// around the number and the name are skipped; an output without a name may be left out or given
// as "N=".
std::variant<OutputNames, std::string> parseNamesText(std::string_view text);

// The names kept beside a program file: none when there is no names file. `problem` says why a
// names file that is there gives none (it cannot be read or is malformed); the program loads all
// the same.
struct NamesRead {
  OutputNames names;
  std::string path;     // the names file looked for
  std::string problem;  // empty when the names were read or there is no file
};
NamesRead readNamesFor(const std::string& programPath);

// The names beside a program file just saved, written as every file is (new file, then rename).
// Without names no file is made, but one that is there is emptied, so no stale names stay with it.
FileResult<> writeNamesFor(const std::string& programPath, const OutputNames& names);

}  // namespace quintava
