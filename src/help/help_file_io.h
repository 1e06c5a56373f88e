#pragma once
// Finding and loading the program's help file. Read only: the file is never written.
#include <filesystem>
#include <string>
#include <vector>

#include "help/help_file.h"

namespace quintava {

inline constexpr char kHelpFileName[] = "quintava.hlp";

HelpReadResult openHelpFile(const std::filesystem::path& path);

// Where the help file is looked for, in order: the file QUINTAVA_HELP names (and nothing else when
// it is set), else the current directory, beside the program (a build tree), ../share/quintava from
// the program (an installation moved anywhere), and the data directory the build was configured for.
std::vector<std::filesystem::path> helpFileCandidates(const std::filesystem::path& programDirectory);

// The directory of the running program; empty when the system does not say.
std::filesystem::path programDirectory();

// The first candidate that exists is the help file; with none, CannotOpen.
HelpReadResult openProgramHelpFile();

// The help file as a message names it: the file QUINTAVA_HELP names, else quintava.hlp.
std::string helpFileShownName();

}  // namespace quintava
