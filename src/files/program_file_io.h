#pragma once
// Saving and loading program files on disk. Results are values; the front ends word them.
#include <cstddef>
#include <string>

#include "files/file_result.h"
#include "files/program_file.h"
#include "model/step_program.h"

namespace quintava {

// Reading gives up after this many bytes without a complete program: a real file is about 320.
constexpr std::size_t kProgramFileReadLimit = 1 << 20;

// Writes the program to a new file beside `path` and renames it over `path`, so a failed save
// leaves the earlier file as it was. On success the saved flags are set (markProgramSaved); on
// failure nothing in the program changes, and the error is the file's, or kFieldTooWide for a
// program a file cannot hold.
FileResult<> saveProgramTo(const std::string& path, StepProgram& program);

// Replaces the program with the file's contents, or changes nothing when it cannot be read or is
// not a whole program file (kIncorrectContents: "Incorrect file !"). Only regular files are read,
// so a device node or a pipe cannot hang it.
// AsWritten keeps each delay's text as the file wrote it (takeDelaysAsWritten), for what copies the
// file rather than edits it.
enum class DelayTexts { AsLoaded, AsWritten };
FileResult<> loadProgramFrom(const std::string& path, StepProgram& program, DelayTexts texts = DelayTexts::AsLoaded);

// The field texts of a whole program file, read as loadProgramFrom reads it.
FileResult<ProgramFileContent> readProgramFile(const std::string& path);

}  // namespace quintava
