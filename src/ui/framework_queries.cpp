// FINAL CUT 0.8.0 (pinned by Debian) asks every terminal for its answerback message and, on
// terminals whose TERM does not promise 256 colours, for palette entries, and waits 150 ms of silence
// for each answer that most terminals never send (tmux, xterm, screen, the Linux console for the
// answerback; screen for the palette). Its detection calls both through its symbol table, so these
// definitions take their place for the whole program: the same questions, fenced by the attributes
// request (ui/terminal_queries.h), give the same answers where there are answers and no wait where
// there are none. The linker is told to take this file (src/ui/CMakeLists.txt); tests/ui and
// tests/e2e fail when the framework stops calling them.
#include <final/final.h>

#include "ui/terminal_queries.h"

namespace finalcut {

FString FTermDetection::getAnswerbackMsg() const {
  const auto answer = quintava::askFenced(FTermios::getStdIn(), FTermios::getStdOut(), "\005");
  return FString(answer ? *answer : std::string());
}

FString FTermDetection::getXTermColorName(FColor color) const {
  const auto index = static_cast<unsigned>(color);
  const auto answer = quintava::askFenced(FTermios::getStdIn(), FTermios::getStdOut(),
                                          "\033]4;" + std::to_string(index) + ";?\a");
  return FString(answer ? quintava::paletteColourOf(*answer, index) : std::string());
}

}  // namespace finalcut
