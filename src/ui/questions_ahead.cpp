#include "ui/questions_ahead.h"

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "ui/terminal_queries.h"

namespace quintava {

namespace {

struct Ahead {
  bool tried = false;  // once a run: a second try would take the quiet mode for the one found
  bool asked = false;
  bool withSecondary = false;
  bool withPalette = false;
  bool modeChanged = false;
  int in = -1;
  termios found{};
  std::chrono::steady_clock::time_point deadline{};
};

Ahead& ahead() {
  static Ahead state;
  return state;
}

bool startsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// An end before the framework has the terminal (it gives the found mode back itself) still leaves
// echo and line editing as they were, and no answer for the shell to read as typed.
void giveModeBack() {
  const Ahead& a = ahead();
  if (!a.modeChanged) return;
  takeAnswerAhead(a.in);
  ::tcsetattr(a.in, TCSANOW, &a.found);
}

}  // namespace

bool asksSecondaryWithAnswerback(bool linuxConsole, bool cygwin) { return !linuxConsole && !cygwin; }

bool asksPaletteAtStart(std::string_view term, bool promises256) {
  return !promises256 && term.find("256color") == std::string_view::npos && !startsWith(term, "linux") &&
         !startsWith(term, "cygwin");
}

bool environmentPromises256Colours() {
  for (const char* name : {"COLORTERM", "VTE_VERSION", "XTERM_VERSION", "ROXTERM_ID", "KONSOLE_DBUS_SESSION",
                           "KONSOLE_DCOP", "COLORFGBG", "KITTY_WINDOW_ID"})
    if (std::getenv(name) != nullptr) return true;
  return false;
}

std::string startQuestion(bool secondary, bool palette) {
  std::string question = "\005";
  if (secondary) {
    question.append(kLeftRightMarginsRequest);
    // Before the secondary attributes, whose reply the answer ends with.
    if (palette)
      for (unsigned entry : kColourCountEntries) question.append(paletteRequest(entry));
    question.append(kSecondaryAttributesRequest);
  }
  return question;
}

void askTerminalAhead(int in, int out, const char* term) {
  Ahead& a = ahead();
  if (a.tried) return;
  a.tried = true;
  int keyboard = 0;
  if (::ioctl(out, KDGKBTYPE, &keyboard) == 0 || ::tcgetattr(in, &a.found) != 0) return;
  termios quiet = a.found;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  quiet.c_cc[VMIN] = 1;
  quiet.c_cc[VTIME] = 0;
  if (::tcsetattr(in, TCSANOW, &quiet) != 0) return;
  a.in = in;
  a.modeChanged = true;
  std::atexit(giveModeBack);
  // The framework's own rule, from TERM: its detection names the Linux console and Cygwin by it.
  const std::string_view type = term ? term : "";
  a.withSecondary = asksSecondaryWithAnswerback(startsWith(type, "linux"), startsWith(type, "cygwin"));
  a.withPalette = a.withSecondary && asksPaletteAtStart(type, environmentPromises256Colours());
  a.deadline = std::chrono::steady_clock::now() + kQueryPatience;
  a.asked = sendFenced(out, startQuestion(a.withSecondary, a.withPalette), a.deadline);
}

std::optional<AnswerAhead> takeAnswerAhead(int in) {
  Ahead& a = ahead();
  if (!a.asked) return std::nullopt;
  a.asked = false;
  return AnswerAhead{readFenced(in, a.deadline), a.withSecondary, a.withPalette};
}

const termios* modeBeforeQuestionsAhead() { return ahead().modeChanged ? &ahead().found : nullptr; }

}  // namespace quintava
