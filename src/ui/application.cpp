#include "ui/application.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ui/type_ahead.h"

namespace quintava {

using namespace finalcut;

namespace {

int argcOne = 1;

// The framework keeps argv for the whole run; only the program's name is passed on.
char** onlyProgramName(char* name) {
  static char* argv[] = {nullptr, nullptr};
  argv[0] = name;
  return argv;
}

// Length of the mouse report at the start of buf and its button code, or 0 when it is not complete.
std::size_t parseReport(const char* buf, std::size_t size, FKey kind, int& button) {
  if (kind == FKey::X11mouse) {
    if (size < 6 || std::strncmp(buf, "\033[M", 3) != 0) return 0;
    button = static_cast<unsigned char>(buf[3]) - 32;
    return 6;
  }
  // SGR: ESC [ < b ; x ; y (M|m)   urxvt: ESC [ b ; x ; y M
  const bool sgr = kind == FKey::Extended_mouse;
  std::size_t i = sgr ? 3 : 2;
  if (size < i || buf[0] != '\033' || buf[1] != '[' || (sgr && buf[2] != '<')) return 0;
  int b = 0;
  bool digits = false;
  while (i < size && buf[i] >= '0' && buf[i] <= '9') {
    b = b * 10 + (buf[i++] - '0');
    digits = true;
  }
  if (!digits) return 0;
  while (i < size && buf[i] != 'M' && buf[i] != 'm') {
    if (buf[i] != ';' && (buf[i] < '0' || buf[i] > '9')) return 0;
    ++i;
  }
  if (i >= size) return 0;
  button = sgr ? b : b - 32;
  return i + 1;
}
}  // namespace

Application::Application(char* programName)
    : FApplication(argcOne, onlyProgramName(programName)) {
  FKeyboard::getInstance().setMouseTrackingCommand(FKeyboardCommand{&Application::filterMouse});
  // The framework's idle wait is a sleep that does not watch the keyboard, so a key waited up to its
  // 100 ms; the loop hook below waits on the keyboard instead, and the framework's sleep is dropped.
  FKeyboard::setReadBlockingTime(kFrameworkSleepUs);
}

bool dropNonLeftButtonReport(char* buffer, std::size_t size, FKey kind) {
  const std::size_t used = ::strnlen(buffer, size);
  int button = 0;
  const std::size_t length = parseReport(buffer, used, kind, button);
  if (length == 0) return false;
  // Wheel reports and the left button pass; an X11 release (3) names no button and passes too.
  const int which = button & 3;
  if ((button & 64) != 0 || which == 0 || which == 3) return false;
  std::memmove(buffer, buffer + length, size - length);
  std::memset(buffer + size - length, 0, length);
  return true;
}

// Repeats what the framework does with a mouse report, after the filter has had its say.
void Application::filterMouse() {
  auto& kb = FKeyboard::getInstance();
  auto& buf = kb.getKeyBuffer();
  const FKey kind = kb.getKey();
  if (dropNonLeftButtonReport(buf, FKeyboard::FIFO_BUF_SIZE, kind)) {
    kb.hasUnprocessedInput() = std::strlen(buf) > 0;
    return;
  }
  FMouse::MouseType type = FMouse::MouseType::Sgr;
  if (kind == FKey::X11mouse) type = FMouse::MouseType::X11;
  else if (kind == FKey::Urxvt_mouse) type = FMouse::MouseType::Urxvt;
  auto& mouse = FMouseControl::getInstance();
  mouse.setRawData(type, buf);
  kb.hasUnprocessedInput() = mouse.hasUnprocessedInput();
  if (mouse.hasData()) {
    mouse.processEvent(kb.getKeyPressedTime());
    kb.hasUnprocessedInput() = mouse.hasUnprocessedInput();
    mouse.clearEvent();
  }
}

void Application::processExternalUserEvent() {
  // After Esc in a drop-down the keyboard focus stays on an item of the hidden menu, which swallows
  // every key; give the keys back to the main widget.
  auto* focus = getFocusWidget();
  if (focus && focus->isInstanceOf("FMenuItem") && !getOpenMenu()) {
    auto* window = FWindow::getWindowWidget(focus);
    if (window && window->isWindowHidden()) {
      // A selected item ignores its own accelerator, and the item that had the focus stays selected.
      static_cast<FMenuItem*>(focus)->unsetSelected();
      focus->unsetFocus();
      FWidget::setFocusWidget(nullptr);
      FWindow::setActiveWindow(nullptr);
    }
  }
  TypeAhead::instance().finishClosing();
  TypeAhead::instance().deliverPending();
  waitForInput();
}

// Idle: wait for a key, a mouse report or a signal (a resize interrupts the wait), at most as long as
// the framework would have slept, so its timers keep their pace.
void Application::waitForInput() {
  auto& kb = FKeyboard::getInstance();
  if (kb.hasPendingInput() || kb.hasDataInQueue() || kb.hasUnprocessedInput() || eventInQueue()) return;
  pollfd in{STDIN_FILENO, POLLIN, 0};
  ::poll(&in, 1, kIdleWaitMs);
}

}  // namespace quintava
