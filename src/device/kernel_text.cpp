/*
 * Reads a whole file into a string and cuts such text into its first line or its words. A failed
 * open and an empty file both give an empty string.
 */
#include "device/kernel_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quintava {

std::string kernelText(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return text;
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    // A read interrupted by a signal is repeated; any other error ends the loop, and the text
    // gathered so far is returned.
    if (got > 0) text.append(chunk, static_cast<std::size_t>(got));
    else if (got == 0 || errno != EINTR) break;
  }
  ::close(fd);
  return text;
}

std::string_view firstLineOf(std::string_view text) { return text.substr(0, text.find('\n')); }

std::vector<std::string> wordsOf(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\r\v\f";
  std::vector<std::string> words;
  for (std::size_t at = text.find_first_not_of(kBlanks); at != std::string_view::npos;) {
    const std::size_t end = text.find_first_of(kBlanks, at);
    words.emplace_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    // Skipping the whole run of blanks means no empty words arise.
    at = end == std::string_view::npos ? end : text.find_first_not_of(kBlanks, end);
  }
  return words;
}

}  // namespace quintava
