#include "ui/terminal_handover.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <final/final.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "ui/questions_ahead.h"

namespace quintava {

using namespace finalcut;

namespace {

// What the framework switches on for an xterm-like terminal besides its terminfo strings: mouse
// reports (with their saved state) and Alt sending Esc.
constexpr const char* kMouseOff = "\033[?1006;1015;1002;1000l\033[?1001r\033[?1036r";
constexpr const char* kMouseOn = "\033[?1001s\033[?1000;1002;1015;1006h\033[?1036s\033[?1036h";

termios runningMode{};
int runningFlags = 0;
bool left = false;

std::string capability(const char* name, const char* fallback) {
  const char* s = FTermcap::isInitialized() ? FTermcap::getString(name) : nullptr;
  return s ? std::string(s) : std::string(fallback);
}

void writeTerminal(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;  // a terminal that has gone (SIGHUP) takes nothing more
    done += static_cast<std::size_t>(n);
  }
}

void flushFramework() {
  if (auto out = FVTerm::getFOutput()) out->flush();
}

// The palette is the framework's to change only where the user let it (not with NO_COLOR).
bool changesPalette() { return FStartOptions::getInstance().color_change && FTerm::canChangeColorPalette(); }

// The bytes that give the screen back: no mouse reports, plain colours, the cursor shown, the
// keypad and the normal screen as the shell had them, the cursor where the shell left it. The
// framework saves the cursor before it takes the screen and restores it after giving it back, in a
// slot of its own on some terminals (tmux); a resume saves it again, or the end after a Ctrl-Z and
// fg puts the shell's prompt back where the program first started, over what the shell wrote since.
std::string leaveBytes() {
  return std::string(kMouseOff) + "\033[0m" + capability("ve", "\033[?25h") + capability("ke", "") +
         capability("te", "\033[?1049l") + capability("rc", "\0338");
}

// What a crash gives back, kept beforehand: a handler may not build strings or ask the framework.
termios foundMode{};
bool foundModeKept = false;
char crashLeave[256];
std::size_t crashLeaveSize = 0;

}  // namespace

void leaveTerminal() {
  if (left) return;
  left = true;
  ::tcgetattr(STDIN_FILENO, &runningMode);
  runningFlags = ::fcntl(STDIN_FILENO, F_GETFL);
  if (changesPalette()) FColorPalette::getInstance()->resetColorPalette();
  flushFramework();
  writeTerminal(leaveBytes());
  FTermios::restoreTTYsettings();
  if (runningFlags >= 0) ::fcntl(STDIN_FILENO, F_SETFL, runningFlags & ~O_NONBLOCK);
}

void keepTerminalAsFound() {
  if (const termios* before = modeBeforeQuestionsAhead()) {
    foundMode = *before;
    foundModeKept = true;
  } else {
    foundModeKept = ::tcgetattr(STDIN_FILENO, &foundMode) == 0;
  }
}

void prepareLeaveAfterCrash() {
  const std::string bytes = leaveBytes();
  crashLeaveSize = std::min(bytes.size(), sizeof crashLeave);
  std::memcpy(crashLeave, bytes.data(), crashLeaveSize);
}

void leaveTerminalAfterCrash() {
  for (std::size_t done = 0; done < crashLeaveSize;) {
    const ssize_t n = ::write(STDOUT_FILENO, crashLeave + done, crashLeaveSize - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (foundModeKept) ::tcsetattr(STDIN_FILENO, TCSANOW, &foundMode);
  const int flags = ::fcntl(STDIN_FILENO, F_GETFL);
  if (flags >= 0) ::fcntl(STDIN_FILENO, F_SETFL, flags & ~O_NONBLOCK);
}

void reenterTerminal() {
  if (!left) return;
  left = false;
  if (runningFlags >= 0) ::fcntl(STDIN_FILENO, F_SETFL, runningFlags);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &runningMode);
  // Mouse reports only where the program asked for them at start (not with --no-mouse); the cursor
  // hidden as the framework hides it, and the framework told, so that it shows it again on the
  // focused item.
  const bool mouse = FStartOptions::getInstance().mouse_support;
  writeTerminal(capability("sc", "\0337") + capability("ti", "\033[?1049h") + capability("ks", "") +
                (mouse ? kMouseOn : "") + capability("vi", ""));
  if (FTerm::isCursorHideable()) FTermData::getInstance().setCursorHidden(true);
  if (changesPalette()) FColorPalette::getInstance()->setColorPalette();
  if (auto out = FVTerm::getFOutput()) out->clearTerm();
  flushFramework();
}

void stopAsJob() {
  // Stop as the shell expects of a job; SIGTSTP is caught, so the default stop is asked for by hand.
  struct sigaction caught {}, plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  ::sigaction(SIGTSTP, &plain, &caught);
  ::kill(0, SIGTSTP);
  ::sigaction(SIGTSTP, &caught, nullptr);
}

}  // namespace quintava
