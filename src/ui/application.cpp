#include "ui/application.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "model/deadline.h"
#include "ui/focus_cursor.h"
#include "ui/key_decoding.h"
#include "ui/key_router.h"
#include "ui/questions_ahead.h"
#include "ui/sent_cells.h"
#include "ui/signal_watch.h"
#include "ui/terminal_handover.h"

// The framework's flag for "the current modal loop ends after this pass" (FINAL CUT 0.8.0, pinned by
// Debian). A dialog of the framework's own (the file dialog) ends its loop without telling anyone,
// and the loop must then come round at once instead of sleeping until the next key.
namespace finalcut::internal::var {
extern bool exit_loop;
}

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

// A mouse report: its button code, where (1-based cells), and whether it is a press.
struct Report {
  int button = 0;
  int x = 0, y = 0;
  bool press = true;
};

constexpr int kFieldCeiling = 100'000;

// Length of the mouse report at the start of buf, or 0 when it is not complete.
std::size_t parseReport(const char* buf, std::size_t size, FKey kind, Report& report) {
  if (kind == FKey::X11mouse) {
    if (size < 6 || std::strncmp(buf, "\033[M", 3) != 0) return 0;
    report.button = static_cast<unsigned char>(buf[3]) - 32;
    report.x = static_cast<unsigned char>(buf[4]) - 32;
    report.y = static_cast<unsigned char>(buf[5]) - 32;
    report.press = (report.button & 3) != 3;
    return 6;
  }
  // SGR: ESC [ < b ; x ; y (M|m)   urxvt: ESC [ b ; x ; y M
  const bool sgr = kind == FKey::Extended_mouse;
  std::size_t i = sgr ? 3 : 2;
  if (size < i || buf[0] != '\033' || buf[1] != '[' || (sgr && buf[2] != '<')) return 0;
  int fields[3] = {0, 0, 0};
  int field = 0;
  bool digits = false;
  while (i < size && buf[i] != 'M' && buf[i] != 'm') {
    if (buf[i] == ';') {
      if (!digits || ++field > 2) return 0;
      digits = false;
    } else if (buf[i] >= '0' && buf[i] <= '9') {
      // Digits past any screen's size are read, but no more of them counted.
      if (fields[field] < kFieldCeiling) fields[field] = fields[field] * 10 + (buf[i] - '0');
      digits = true;
    } else {
      return 0;
    }
    ++i;
  }
  if (i >= size || field != 2 || !digits) return 0;
  report.button = sgr ? fields[0] : fields[0] - 32;
  report.x = fields[1];
  report.y = fields[2];
  report.press = sgr ? buf[i] == 'M' : (report.button & 3) != 3;
  return i + 1;
}
}  // namespace

Application::Application(char* programName, const ScreenOptions& options)
    : FApplication(argcOne, onlyProgramName(programName)), options_(options) {
  auto& start = FStartOptions::getInstance();
  // The program never changes the terminal's font or title, so it does not ask for them: under
  // xterm each unanswered query cost 150 ms of the start.
  start.terminal_data_request = false;
  // Without mouse reports the terminal's own selection and copy keep working.
  start.mouse_support = !options.noMouse;
  // A user who asked for no colour gets the terminal's palette as it was.
  if (options.monochrome) start.color_change = false;
  // The framework's ASCII encoding: frames of - | +, and what the locale path of the views draws.
  if (options.ascii) start.encoding = Encoding::ASCII;
  FKeyboard::getInstance().setMouseTrackingCommand(FKeyboardCommand{&Application::filterMouse});
  // The framework's idle wait is a sleep that does not watch the keyboard, so a key waited up to its
  // 100 ms; the loop hook below waits on the keyboard instead, and the framework's sleep is dropped.
  FKeyboard::setReadBlockingTime(kFrameworkSleepUs);
  FKeyboard::setKeypressTimeout(kLoneEscapeUs);
  KeyRouter::instance().install();
  KeyRouter::instance().setSuspendHandler([this] { suspend(); });
  KeyRouter::instance().setRedrawHandler([this] { repaintScreen(); });
}

void Application::takeTerminal() {
  keepTerminalAsFound();  // before the framework makes it raw: a crash gives it back
  initTerminal();
  // An answer to the questions asked ahead that the framework's detection did not take (it asked
  // nothing) is not left for the keyboard to read.
  takeAnswerAhead(FTermios::getStdIn());
  // With ASCII asked for, the program takes the path of a C locale once the framework has chosen
  // its ASCII encoding: the views draw their own glyphs in ASCII (they choose by the console), and
  // text outside ASCII (a file name in UTF-8) is written \xNN instead of a byte of another code.
  if (options_.ascii) {
    FTermData::getInstance().setUTF8Console(false);
    std::setlocale(LC_CTYPE, "C");
  }
}

void Application::watchSignals(std::function<std::string(int)> onEnd, std::function<void()> eachPass) {
  onEnd_ = std::move(onEnd);
  eachPass_ = std::move(eachPass);
  SignalWatch::instance().install();
  extendKeyMap();  // the terminal is set up: its own key strings are known now
  width_ = getDesktopWidth();
  height_ = getDesktopHeight();
}

namespace {

// The mouse report at the start of `buffer` is taken out when `drop` says so of it; the rest of the
// buffer moves up. True when it was taken out.
bool dropReportIf(char* buffer, std::size_t size, FKey kind, const std::function<bool(const Report&)>& drop) {
  Report report;
  const std::size_t length = parseReport(buffer, ::strnlen(buffer, size), kind, report);
  if (length == 0 || !drop(report)) return false;
  std::memmove(buffer, buffer + length, size - length);
  std::memset(buffer + size - length, 0, length);
  return true;
}

// A left press outside the open drop-down menu (and off the menu bar), or on its title again,
// closes it, as in the classic design; the press itself goes nowhere.
bool closesOpenMenu(const Report& report) {
  auto* menu = dynamic_cast<FMenu*>(FWidget::getOpenMenu());
  if (!menu || !report.press || (report.button & 3) != 0 || (report.button & 64) != 0) return false;
  const bool inMenu = menu->getTermGeometryWithShadow().contains(report.x, report.y);
  FMenuItem* title = menu->getItem();
  const bool onTitle = title && title->getTermGeometry().contains(report.x, report.y);
  const bool onBar = report.y == 1;
  return onTitle || (!inMenu && !onBar);
}

std::function<FKey(int)>& statusLineClick() {
  static std::function<FKey(int)> handler;
  return handler;
}

// Wheel reports and the left button pass; an X11 release (3) names no button and passes too.
bool otherButton(const Report& report) {
  const int which = report.button & 3;
  return (report.button & 64) == 0 && which != 0 && which != 3;
}

}  // namespace

void Application::setStatusLineClick(std::function<FKey(int x)> handler) {
  statusLineClick() = std::move(handler);
}

bool dropNonLeftButtonReport(char* buffer, std::size_t size, FKey kind) {
  return dropReportIf(buffer, size, kind, otherButton);
}

// Repeats what the framework does with a mouse report, after the filter has had its say.
void Application::filterMouse() {
  auto& kb = FKeyboard::getInstance();
  auto& buf = kb.getKeyBuffer();
  const FKey kind = kb.getKey();
  // The report is dropped for another button, and for a click that closes the open menu.
  bool closesMenu = false;
  FKey typed = FKey::None;  // a click on the status line under a modal window: a key
  const auto drop = [&closesMenu, &typed](const Report& report) {
    closesMenu = closesOpenMenu(report);
    const bool onStatusLine = report.press && (report.button & 67) == 0 && getModalDialogCounter() > 0 &&
                              report.y == static_cast<int>(FVTerm::getFOutput()->getLineNumber());
    if (onStatusLine && statusLineClick()) typed = statusLineClick()(report.x);
    return otherButton(report) || closesMenu || typed != FKey::None;
  };
  if (dropReportIf(buf, FKeyboard::FIFO_BUF_SIZE, kind, drop)) {
    if (typed != FKey::None) KeyRouter::instance().typeLater(typed);
    kb.hasUnprocessedInput() = std::strlen(buf) > 0;
    if (closesMenu) KeyRouter::instance().closeOpenMenu();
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
  KeyRouter::releaseHiddenMenuFocus();
  followResize();
  auto& router = KeyRouter::instance();
  // Where the framework's parser stops for good (ESC ESC, a sequence no map knows), the keys are
  // decoded here and delivered in order.
  if (parserStuckAt(FKeyboard::getInstance().getKeyBuffer())) router.takeBufferedKeys();
  // A dialog told to close ends its loop when this pass returns: no wait, the next screen is due.
  if (router.finishClosing()) return;
  router.deliverHeld();
  actOnSignals();
  if (eachPass_) eachPass_();
  if (auto* area = placeCursorOnFocus()) updateVTermCursor(area);
  waitForInput();
}

void Application::actOnPendingSignals() {
  if (auto* app = dynamic_cast<Application*>(getApplicationObject())) app->actOnSignals();
}

void Application::resize() {
  FApplication::resize();
  resized_ = true;
}

// The framework draws every window for the new size but not the main widget, which is no window:
// drawn here, the desktop's pattern goes out in the same paint.
void Application::onResize(FResizeEvent* ev) {
  FApplication::onResize(ev);
  if (auto* main = getMainWidget()) main->redraw();
}

// After a resize to a new size the framework's paint was whole and whatever it left undrawn goes
// out now, only that; a resize that ended at the size last drawn (a window resized and back during
// a read) may have cost the terminal its cells, so all of them go out again.
void Application::followResize() {
  if (width_ == 0) return;
  if (resized_ || getDesktopWidth() != width_ || getDesktopHeight() != height_) {
    const bool sameSize = getDesktopWidth() == width_ && getDesktopHeight() == height_;
    resized_ = false;
    width_ = getDesktopWidth();
    height_ = getDesktopHeight();
    if (sameSize) repaintScreen();
    else drawAgain();
  }
  // A second resize that comes while the framework handles the first is lost to it: the terminal's
  // real size is checked, and the framework told again.
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0 &&
      (ws.ws_col != width_ || ws.ws_row != height_) && (ws.ws_col != askedWidth_ || ws.ws_row != askedHeight_)) {
    askedWidth_ = ws.ws_col;
    askedHeight_ = ws.ws_row;
    ::raise(SIGWINCH);
  }
}

void Application::repaintScreen() {
  if (auto out = getFOutput()) out->clearTerm();
  SentCells::terminal().forget();  // cleared or not, every cell goes out
  drawAgain();
}

void Application::drawAgain() {
  redraw();
  if (auto* main = getMainWidget()) main->redraw();
  // The desktop and every window composed again and every cell offered; the cells the terminal
  // already shows are left out (ui/sent_cells.h).
  restoreVTerm(FRect{FPoint{0, 0}, FSize{getDesktopWidth(), getDesktopHeight()}});
  putVTerm();
  updateTerminal();
  flush();
}

void Application::suspend() {
  leaveTerminal();
  stopAsJob();
  reenterTerminal();
  repaintScreen();
}

void Application::actOnSignals() {
  for (int signo : SignalWatch::instance().take()) {
    if (signo == SIGTSTP) {
      suspend();
    } else if (endsProgram(signo)) {
      if (stopHandler_ && stopHandler_(signo)) continue;
      endBySignal(signo);
    }
  }
  // A terminal that went away without a SIGHUP reaching the program (its session leader kept it)
  // ends the program as a hang-up would, instead of a loop that reads nothing for ever.
  if (terminalLost_ || !terminalGone()) return;
  if (stopHandler_ && stopHandler_(SIGHUP)) {
    terminalLost_ = true;
    return;
  }
  endBySignal(SIGHUP);
}

bool Application::terminalGone() {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  if (::poll(&in, 1, 0) <= 0) return false;
  if ((in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
  // Readable in raw mode with nothing to read: the end of the input.
  int waiting = 0;
  return (in.revents & POLLIN) != 0 && ::ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0;
}

// The signal may come from inside any number of dialogs: the edits are rescued, the terminal given
// back by hand, and the process ends at once with the shell's status for the signal.
void Application::endBySignal(int signo) {
  const std::string note = onEnd_ ? onEnd_(signo) : std::string{};
  leaveTerminal();
  if (!note.empty()) {
    const std::string line = note + "\n";
    (void)!::write(STDERR_FILENO, line.data(), line.size());
  }
  ::_exit(128 + signo);
}

// Until the next timer of the framework, or the end of a lone Esc's wait; otherwise until input.
int Application::idleTimeoutMs() const {
  int timeout = kLongestSleepMs;
  auto& kb = FKeyboard::getInstance();
  if (kb.getKeyBuffer()[0] != '\0' || kb.hasUnprocessedInput())
    timeout = std::min(timeout, millisecondsUntil(kb.getKeyPressedTime() +
                                                  std::chrono::microseconds(FKeyboard::getKeypressTimeout())));
  if (const auto* timers = getTimerList())
    for (const auto& timer : *timers) timeout = std::min(timeout, millisecondsUntil(timer.timeout));
  return timeout;
}

// A resize the framework has been told of but not followed yet holds back every screen update,
// even a forced one: a window opened in between (the editor after a read during which the terminal
// was resized) would stay undrawn through the sleep. Its next pass follows the resize and draws.
bool Application::resizeOwed() {
  const auto out = getFOutput();
  return out && out->hasTerminalResized();
}

// Idle: sleep until a key, a mouse report, a signal or the next timer.
void Application::waitForInput() {
  auto& kb = FKeyboard::getInstance();
  if (isQuit() || finalcut::internal::var::exit_loop || kb.hasPendingInput() || kb.hasDataInQueue() || FMouseControl::getInstance().hasDataInQueue() || eventInQueue() ||
      KeyRouter::instance().busy() || resizeOwed())
    return;
  // The framework may hold back a screen update for its next pass; before a long sleep it must be out.
  forceTerminalUpdate();
  pollfd in[2] = {{STDIN_FILENO, POLLIN, 0}, {SignalWatch::instance().fd(), POLLIN, 0}};
  const nfds_t count = in[1].fd >= 0 ? 2 : 1;
  // Input the framework has not read yet waits for its next pass (at most 5 ms away): a short nap
  // instead of spinning until then.
  if (::poll(in, 1, 0) > 0) {
    ::poll(in + 1, count - 1, kInputNapMs);
    return;
  }
  ::poll(in, count, idleTimeoutMs());
}

}  // namespace quintava
