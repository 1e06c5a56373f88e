#pragma once
// What the command line prints: every line through here, so that a name never puts a control
// character on the user's terminal, JSON is always valid UTF-8, and a failed write is noticed.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace quintava::cli {

// The line with control characters and bytes that are not UTF-8 shown as \xNN, flushed at once so
// that stdout and stderr interleave in order when they go to one file.
void printLine(std::FILE* stream, const std::string& text);
// One JSON object on a line of stdout; strings that are not UTF-8 get their odd bytes as \xNN.
void printJson(const nlohmann::json& object);
// Bytes as they are (a program file to standard output).
void printBytes(const std::string& bytes);
// "quintava-cli: TEXT" on stderr; returns `status`.
int fail(int status, const std::string& text);

// The columns of the terminal on `fd`; 80 when it is no terminal or does not say.
std::size_t terminalWidth(int fd);

// Whether everything printed to stdout reached it; false after a failed write (a full disk, a
// closed pipe), with errno telling why.
bool stdoutWritten();

}  // namespace quintava::cli
