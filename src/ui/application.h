#pragma once
// The FINAL CUT application with the program's two global fixes: the mouse filter (only the left
// button reaches menus, views and dialogs) and the focus left behind by a closed drop-down menu.
#include <final/final.h>

namespace quintava {

class Application : public finalcut::FApplication {
 public:
  // FINAL CUT reads its own options from argv; the program takes none, so it is given none.
  explicit Application(char* programName);

 protected:
  void processExternalUserEvent() override;

 private:
  static void filterMouse();
  void waitForInput();
  static constexpr unsigned kFrameworkSleepUs = 0;  // the framework's own wait between passes
  static constexpr int kIdleWaitMs = 100;           // ours: timers and the lone-Esc check keep this pace
};

// Drops a press or release of the middle or right button from the start of `buffer` (an SGR, X11 or
// urxvt mouse report). Returns true when it was dropped; the rest of the buffer moves up.
bool dropNonLeftButtonReport(char* buffer, std::size_t size, finalcut::FKey kind);

}  // namespace quintava
