// FINAL CUT 0.8.0 (pinned by Debian) asks every terminal for its answerback message and, on
// terminals whose TERM does not promise 256 colours, for palette entries, and waits 150 ms of silence
// for each answer that most terminals never send (tmux, xterm, screen, the Linux console for the
// answerback; screen for the palette); then, in a round trip of its own, for the secondary device
// attributes. Its detection calls all three through its symbol table, so these
// definitions take their place for the whole program: the same questions, fenced by the attributes
// request (ui/terminal_queries.h), give the same answers where there are answers and no wait where
// there are none. It also keeps, for the end, the terminal's mode from before the program asked
// ahead (ui/questions_ahead.h). The linker is told to take this file (src/ui/CMakeLists.txt);
// tests/ui and tests/e2e fail when the framework stops calling them.
#include <final/final.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "ui/questions_ahead.h"
#include "ui/terminal_queries.h"

namespace {

// The secondary attributes reply that came with the answerback, kept for the framework's question
// that follows it; nullopt when it was not asked with it.
std::optional<std::string>& secondaryAskedAhead() {
  static std::optional<std::string> reply;
  return reply;
}

// The colours of the colour-count entries that came with the answerback, kept for the framework's
// questions that follow it; empty when they were not asked with it.
std::map<unsigned, std::string>& paletteAskedAhead() {
  static std::map<unsigned, std::string> colours;
  return colours;
}

}  // namespace

namespace finalcut {

// The framework asks the secondary attributes right after the answerback on every terminal but the
// Linux console and Cygwin's: there the question goes in the answerback's round trip, a wait less
// at every start (a whole round trip over a remote link), and with it whether the terminal has left
// and right margins (ui/sent_cells.h moves rectangles with them). The program asks at its start
// (ui/questions_ahead.h); the question is asked here only when it did not.
FString FTermDetection::getAnswerbackMsg() const {
  const auto& data = FTermData::getInstance();
  auto ahead = quintava::takeAnswerAhead(FTermios::getStdIn());
  if (!ahead) {
    const bool secondary = quintava::asksSecondaryWithAnswerback(data.isTermType(FTermType::linux_con),
                                                                 data.isTermType(FTermType::cygwin));
    ahead = quintava::AnswerAhead{quintava::askFenced(FTermios::getStdIn(), FTermios::getStdOut(),
                                                      quintava::startQuestion(secondary)),
                                  secondary};
  }
  auto [rest, margins] = quintava::takeLeftRightMarginsReport(ahead->answer ? *ahead->answer : std::string());
  quintava::terminalHasLeftRightMargins() = margins;
  if (ahead->withPalette)
    for (unsigned entry : quintava::kColourCountEntries)
      std::tie(rest, paletteAskedAhead()[entry]) = quintava::takePaletteReply(rest, entry);
  auto [answerback, secondary] = quintava::splitSecondaryReply(rest);
  if (ahead->withSecondary) secondaryAskedAhead() = std::move(secondary);
  return FString(answerback);
}

FString FTermDetection::getSecDA() const {
  std::string reply;
  if (auto& ahead = secondaryAskedAhead()) {
    reply = std::move(*ahead);
    ahead.reset();
  } else if (const auto answer = quintava::askFenced(FTermios::getStdIn(), FTermios::getStdOut(),
                                                     quintava::kSecondaryAttributesRequest)) {
    reply = quintava::splitSecondaryReply(*answer).second;
  }
  const std::string attributes = quintava::secondaryAttributesOf(reply);
  // GNU screen run inside tmux inherits TMUX, from which the framework takes the terminal for
  // tmux and wraps its palette changes for tmux; screen, which is the one that reads them, takes
  // them for a string of its own and swallows what follows (the menu bar). The terminal that
  // answers is the one the program talks to.
  if (quintava::isGnuScreensReply(attributes)) FTermData::getInstance().unsetTermType(FTermType::tmux);
  return FString(attributes);
}

// The mode the framework gives back at the end is the one the program found, not the quiet one it
// set for the questions asked ahead.
void FTermios::storeTTYsettings() {
  const termios* found = quintava::modeBeforeQuestionsAhead();
  term_init = found ? *found : getTTY();
}

FString FTermDetection::getXTermColorName(FColor color) const {
  const auto index = static_cast<unsigned>(color);
  auto& ahead = paletteAskedAhead();
  if (const auto found = ahead.find(index); found != ahead.end()) {
    const FString colour(found->second);
    ahead.erase(found);
    return colour;
  }
  const auto answer =
      quintava::askFenced(FTermios::getStdIn(), FTermios::getStdOut(), quintava::paletteRequest(index));
  return FString(answer ? quintava::takePaletteReply(*answer, index).second : std::string());
}

}  // namespace finalcut
