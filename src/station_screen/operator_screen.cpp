/*
 * Shows a running station on the whole terminal and feeds it what the operator types. A timer
 * drives the display: each tick copies the loop's state into one view, which is laid out as rows
 * and printed. Key presses change the typed line or the message in that view, or call the loop or
 * the session's stop directly. A stop does not close the screen itself; a later tick does, once no
 * unit is busy.
 */
#include "station_screen/operator_screen.h"

#include <final/final.h>

#include <csignal>

#include "ui/application.h"
#include "ui/screen_options.h"
#include "ui/theme.h"

namespace quintava {
namespace {

using namespace finalcut;

constexpr int kRefreshMs = 100;  // how often the tiles follow the units
// A control key's code is its letter's less 0x40: C is 0x43, giving 0x03, and U is 0x55, giving
// 0x15.
constexpr auto kCtrlC = static_cast<FKey>(0x03);
constexpr auto kCtrlU = static_cast<FKey>(0x15);
constexpr std::size_t kMaxTyped = 80;

class OperatorScreen : public FWidget {
 public:
  OperatorScreen(FWidget* parent, OperatorSession& session) : FWidget(parent), session_(session) {
    setGeometry(FPoint{1, 1}, FSize{getDesktopWidth(), getDesktopHeight()}, false);
    setFocusable(true);
    addTimer(kRefreshMs);
    view_ = session.job;
  }

  void adjustSize() override {
    FWidget::adjustSize();
    // The false keeps setGeometry from calling adjustSize again, which would recurse.
    setGeometry(FPoint{1, 1}, FSize{getDesktopWidth(), getDesktopHeight()}, false);
  }

  void draw() override {
    // Units go on in their own threads between these calls, so one that ends just now may be in
    // the totals while its tile still shows it busy, until the next tick.
    view_.tiles = session_.loop.tiles();
    view_.totals = session_.loop.totals();
    view_.recent = session_.loop.recent(3);
    view_.stopping = session_.stopping();
    const auto rows = operatorRows(view_, static_cast<int>(getWidth()), static_cast<int>(getHeight()));
    setColor(FColor::Black, FColor::LightGray);
    // Every row each time: the framework sends the terminal only the cells that differ from what
    // it holds, and a resize or Ctrl-L has it hold nothing.
    for (std::size_t y = 0; y < rows.size(); ++y) print() << FPoint{1, static_cast<int>(y) + 1} << rows[y];
  }

 protected:
  void onTimer(FTimerEvent*) override {
    // Polled instead of calling waitIdle(), which would block the tiles and the keyboard while the
    // last units finish.
    if (session_.stopping() && !session_.loop.anyBusy()) {
      getFApplication()->quit();
      return;
    }
    if (session_.tick) session_.tick();
    redraw();
  }

  void onKeyPress(FKeyEvent* ev) override {
    const FKey key = ev->key();
    const auto code = static_cast<std::uint32_t>(key);
    // Accepted first; the last branch takes it back for a key not used here, including a character
    // beyond kMaxTyped.
    ev->accept();
    if (key == kCtrlC) {
      session_.stop(SIGINT);
    } else if (key == FKey::Enter || key == FKey::Return) {
      view_.message = session_.loop.take(view_.typed).words;
      // Cleared after a refusal too, or the next scan would be appended to the refused serial.
      view_.typed.clear();
    } else if (key == FKey::Backspace || key == FKey::Erase) {
      // One byte is one character, as only 0x20 to 0x7E get into the line.
      if (!view_.typed.empty()) view_.typed.pop_back();
    } else if (key == kCtrlU || key == FKey::Escape) {
      view_.typed.clear();
    } else if (code >= static_cast<std::uint32_t>(FKey::F2) && code <= static_cast<std::uint32_t>(FKey::F12)) {
      // F2 is port index 0, so F4 gives 2, the third tile, and F12 gives 10.
      view_.message = session_.loop.rerun(code - static_cast<std::uint32_t>(FKey::F2)).words;
    } else if (code >= 0x20 && code < 0x7F && view_.typed.size() < kMaxTyped) {
      view_.typed += static_cast<char>(code);
    } else {
      ev->ignore();
      return;
    }
    redraw();
  }

 private:
  OperatorSession& session_;
  OperatorView view_;
};

}  // namespace

void runOperatorScreen(char* programName, OperatorSession& session) {
  const ScreenOptions options = screenOptionsFromEnvironment([](const char* name) { return std::getenv(name); });
  Application app{programName, options};
  app.takeTerminal();
  installTheme(options);
  // Built after takeTerminal(), because its constructor takes its size from the desktop.
  OperatorScreen screen{&app, session};
  FWidget::setMainWidget(&screen);
  screen.show();
  screen.setFocus();
  // Set before the signals are watched, so the first one caught finds it. On false the application
  // ends the process at once with 128 plus the signal's number, 143 for SIGTERM.
  app.setStopHandler([&session](int signo) {
    return (signo == SIGINT || signo == SIGTERM || signo == SIGHUP) && session.stop(signo);
  });
  app.watchSignals([](int) { return std::string(); });
  app.exec();
}

}  // namespace quintava
