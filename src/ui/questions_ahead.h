#pragma once
// The questions the framework asks every terminal as it sets itself up (ui/framework_queries.cpp),
// asked as soon as the program starts instead: the terminal's round trip (a remote link's too) passes
// while the program and the framework build themselves, and the framework's detection takes the
// answer when it comes to ask.
#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

namespace quintava {

// Whether the secondary attributes and left and right margins are asked with the answerback: not on
// the Linux console and Cygwin, where the framework does not ask them (and the console would print
// the question).
bool asksSecondaryWithAnswerback(bool linuxConsole, bool cygwin);
// The palette entries the framework's detection asks to count the terminal's colours: the first, and
// where that is answered, the last of 256.
inline constexpr unsigned kColourCountEntries[] = {0, 255};
// Whether the framework's detection will ask for them: it does where neither TERM (`term`) nor the
// environment (`promises256`: one of the variables it reads for that is set) promises 256 colours,
// but not on the Linux console or Cygwin. A wrong guess costs an unused answer or the framework's own
// question, as before.
bool asksPaletteAtStart(std::string_view term, bool promises256);
// One of the variables the framework reads for 256 colours is set.
bool environmentPromises256Colours();
// The start's question: the answerback, with `secondary` the margins and secondary attributes too,
// with `palette` the colour-count entries before them (the attributes request that fences it is
// added when it is sent).
std::string startQuestion(bool secondary, bool palette = false);

// Sends the start's question for the terminal on `in`/`out` whose TERM is `term`, with echo and line
// editing off, so that the answer arrives unseen. Nothing is sent on a Linux virtual console (the
// framework tells it by the device, not by TERM: it asks there itself), nor when the terminal's mode
// cannot be read or set.
void askTerminalAhead(int in, int out, const char* term);

struct AnswerAhead {
  std::optional<std::string> answer;  // as askFenced gives it
  bool withSecondary = false;         // the question had the margins and secondary attributes
  bool withPalette = false;           // ...and the colour-count entries
};
// The answer to the question asked ahead, read now and waited for up to the question's patience
// from when it was sent; nullopt when none was asked or it was taken already.
std::optional<AnswerAhead> takeAnswerAhead(int in);

// The terminal's mode as the program found it, before askTerminalAhead changed it; nullptr when it
// changed nothing. The framework keeps it to give back at the end.
const termios* modeBeforeQuestionsAhead();

}  // namespace quintava
