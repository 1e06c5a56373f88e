#pragma once
// The FINAL CUT application with the program's global fixes: the mouse filter (only the left button
// reaches menus, views and dialogs), the focus left behind by a closed drop-down menu, keys routed one
// at a time (KeyRouter), an idle wait that sleeps until input, a signal or a timer, and the signals
// that end or suspend the program.
#include <final/final.h>

#include <functional>
#include <string>

#include "ui/screen_options.h"

namespace quintava {

class Application : public finalcut::FApplication {
 public:
  // FINAL CUT reads its own options from argv; the program takes none, so it is given none. What
  // `options` asks of the terminal (no mouse reports, ASCII, no palette change) is set here; the
  // terminal itself is taken by initTerminal(), before the theme and the first widget.
  Application(char* programName, const ScreenOptions& options);

  // Sets the terminal up (the framework would at the first show()): its colours are known from here.
  void takeTerminal();

  // Once the screen is up: catches the signals that end or suspend the program. `onEnd` runs
  // before the terminal is given back and returns a line for stderr (empty for none). `eachPass`
  // runs once a pass of the loop, before it waits: where what a crash needs is kept current.
  void watchSignals(std::function<std::string(int signo)> onEnd, std::function<void()> eachPass = {});
  // Signals that ask the program to stop rather than end it (a station lets its units finish):
  // `handler` takes each ending signal and says whether it did; one it did not take ends the
  // program as always. A terminal that went away is taken as SIGHUP.
  void setStopHandler(std::function<bool(int signo)> handler) { stopHandler_ = std::move(handler); }
  // Acts now on the signals that came (an end ends the program here), where the loop cannot come
  // round first: a transfer that a signal stopped must not show its outcome.
  static void actOnPendingSignals();
  // Draws the desktop and every window again and sends every cell to the terminal.
  void repaintScreen();
  // Draws them again and sends the cells that differ from what the terminal was sent.
  void drawAgain();
  // Ctrl-Z or SIGTSTP: the terminal back to the shell, stopped until fg, then everything again.
  void suspend();
  // While a modal window holds the screen the framework drops a left click on the status line: the
  // handler may name a key for the column clicked, which is then taken as if typed.
  static void setStatusLineClick(std::function<finalcut::FKey(int x)> handler);

 protected:
  void processExternalUserEvent() override;
  void resize() override;  // the framework followed a resize of the terminal
  void onResize(finalcut::FResizeEvent* ev) override;

 private:
  static void filterMouse();
  void waitForInput();
  int idleTimeoutMs() const;
  void actOnSignals();
  static bool terminalGone();
  [[noreturn]] void endBySignal(int signo);
  void followResize();
  static bool resizeOwed();

  ScreenOptions options_;
  std::function<std::string(int)> onEnd_;
  std::function<void()> eachPass_;
  std::function<bool(int)> stopHandler_;
  bool terminalLost_ = false;  // gone, and the stop handler took it
  std::size_t width_ = 0, height_ = 0;             // the screen last drawn
  bool resized_ = false;                           // a resize followed since the screen was last drawn
  std::size_t askedWidth_ = 0, askedHeight_ = 0;   // a size the framework was told of again
  static constexpr unsigned kFrameworkSleepUs = 0;    // the framework's own wait between passes
  static constexpr unsigned kLoneEscapeUs = 25'000;   // a lone Esc told from an Alt key or a sequence
  static constexpr int kLongestSleepMs = 5'000;       // a guard, never needed for correctness
  static constexpr int kInputNapMs = 1;
};

// Drops a press or release of the middle or right button from the start of `buffer` (an SGR, X11 or
// urxvt mouse report). Returns true when it was dropped; the rest of the buffer moves up.
bool dropNonLeftButtonReport(char* buffer, std::size_t size, finalcut::FKey kind);

}  // namespace quintava
