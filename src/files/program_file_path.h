#pragma once
// Which file a name typed for a program file means.
#include <optional>
#include <string>

namespace quintava {

constexpr const char* kProgramFileExtension = ".dat";

// The path for a name as typed: relative names are taken in `directory`, and a name without an
// extension gets ".dat". Nothing for an empty name or a folder ("sub/").
std::optional<std::string> programFilePath(const std::string& directory, const std::string& typed,
                                           const char* extension = kProgramFileExtension);

// A file that goes with a program file: prog.dat -> prog.names, prog.csv. A ".dat" ending (any
// letter case) is replaced, any other name extended.
std::string besideProgram(const std::string& programPath, const char* extension);

}  // namespace quintava
