// quintava-sim: a simulated controller served on a pseudo-terminal or a serial device.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <optional>
#include <string>
#include <variant>

#include "sim/controller_engine.h"
#include "sim/eeprom.h"
#include "model/deadline.h"
#include "sim/link_pump.h"
#include "sim/live_view.h"
#include "model/program_player.h"
#include "sim/sim_line.h"
#include "model/version.h"
#include "sim/sim_options.h"

namespace quintava::sim {
namespace {

using Clock = std::chrono::steady_clock;

// The handler writes to [1] and the serving loop polls [0]; both stay -1 until watchSignals makes
// the pipe.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
  const int savedErrno = errno;  // the loop it interrupts may be about to read it
  // Only the arrival of a byte matters, not its value; write is among the few calls allowed in a
  // signal handler.
  const char c = 0;
  (void)!::write(signalPipe[1], &c, 1);
  errno = savedErrno;
}

// Keys one at a time and no echo while the live view runs; the terminal is put back at exit.
class KeyboardMode {
 public:
  KeyboardMode() {
    if (::isatty(STDIN_FILENO) != 1 || ::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios t = saved_;
    // ISIG stays set, so Ctrl-C still raises SIGINT and ends the loop through the pipe.
    t.c_lflag &= ~(ICANON | ECHO);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    // Stays false when stdin is no terminal or the change fails; the destructor then restores
    // nothing and the loop does not poll the keyboard.
    active_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &t) == 0;
  }
  ~KeyboardMode() {
    if (active_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  KeyboardMode(const KeyboardMode&) = delete;
  KeyboardMode& operator=(const KeyboardMode&) = delete;
  bool active() const { return active_; }

 private:
  termios saved_{};
  bool active_ = false;
};

std::string clockText() {
  char buf[16];
  const std::time_t now = std::time(nullptr);
  std::strftime(buf, sizeof buf, "%H:%M:%S", std::localtime(&now));
  return buf;
}

// SIGINT, SIGTERM and SIGHUP end the simulator through a pipe the loop polls.
int watchSignals() {
  // The pipe must exist before the handlers are installed, or an early signal would write to
  // descriptor -1 and be lost.
  if (::pipe2(signalPipe, O_CLOEXEC) != 0) return -1;
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &sa, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  return signalPipe[0];
}

// The live view and the log: what the simulator shows of itself.
class Display {
 public:
  // There are three modes: --quiet shows neither view nor log, a terminal gets the redrawn view,
  // other output gets plain log lines. plainLog_ is worked out from view_, so view_ must stay
  // declared before it.
  Display(const SimOptions& options, const std::string& linePath)
      : view_(!options.quiet && ::isatty(STDOUT_FILENO) == 1),
        plainLog_(!options.quiet && !view_),
        title_(linePath + (options.link.empty() ? "" : " (" + options.link + ")")),
        pace_(options.pace) {}
  bool view() const { return view_; }
  void note(const std::string& text) {
    const std::string line = clockText() + " " + text;
    if (plainLog_) {
      std::printf("%s\n", line.c_str());
      // Output to a file or pipe is block-buffered, so without the flush the log would lag behind.
      std::fflush(stdout);
    }
    log_.push_back(line);
    if (log_.size() > kViewLogLines) log_.pop_front();
  }
  void draw(const Eeprom& eeprom, const ProgramPlayer& player) const {
    if (!view_) return;
    const std::string text = renderView(ViewState{title_, pace_, &eeprom, &player, log_});
    (void)!::write(STDOUT_FILENO, text.data(), text.size());
  }

 private:
  bool view_, plainLog_;
  std::string title_;
  bool pace_;
  std::deque<std::string> log_;
};

// Serves the line until a signal, 'q', or the host going away.
void serve(const SimOptions& options, const SimLine& line, int stopFd, ControllerEngine& engine, Display& display) {
  PumpOptions pumpOptions;
  // --dribble turns pacing on even with --no-pace, and its milliseconds replace the default byte
  // time.
  pumpOptions.pace = options.pace || options.dribbleMs > 0;
  if (options.dribbleMs > 0) pumpOptions.byteTime = std::chrono::milliseconds(options.dribbleMs);
  pumpOptions.stopFd = stopFd;
  LinkPump pump(line.fd(), engine, pumpOptions);
  ProgramPlayer player;
  player.load(playedProgramOf(engine.eeprom()), Clock::now());
  // The EEPROM file holds a record before the controller acknowledges it.
  pump.onStored([&] {
    std::string error;
    // A failed save is only logged: the new program is still loaded below, and plays or waits for
    // the button from its start.
    if (!options.eeprom.empty() && !saveEeprom(options.eeprom, engine.eeprom(), error))
      display.note("cannot save: " + error);
    player.load(playedProgramOf(engine.eeprom()), Clock::now());
  });
  std::optional<KeyboardMode> keyboard;
  if (display.view()) keyboard.emplace();
  display.draw(engine.eeprom(), player);

  for (;;) {
    // poll skips an entry whose descriptor is -1 and leaves its revents 0, so the keyboard slot is
    // inert until it is filled in.
    pollfd fds[3] = {{line.fd(), POLLIN, 0}, {stopFd, POLLIN, 0}, {-1, POLLIN, 0}};
    if (keyboard && keyboard->active()) fds[2].fd = STDIN_FILENO;
    int timeout = pump.timeoutMs();
    if (display.view())
      if (const auto when = player.nextChange()) {
        const int ms = millisecondsUntil(*when);
        // A negative timeout means waiting without limit, so it gives way to the player's: -1 and
        // 400 give 400, 50 and 400 give 50.
        timeout = timeout < 0 ? ms : std::min(timeout, ms);
      }
    const int ready = ::poll(fds, 3, timeout);
    if (ready < 0) {
      // A watched signal that breaks the poll has left its byte in the pipe, so the next round
      // sees it on stopFd.
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    bool changed = false;
    // Waiting input is read before a hang-up counts, so bytes sent just before it still reach the
    // pump.
    if ((fds[0].revents & POLLIN) != 0) {
      if (pump.pump() == PumpStatus::PeerGone) {
        std::fprintf(stderr, "quintava-sim: %s went away\n", line.path().c_str());
        return;
      }
      changed = true;
    } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      std::fprintf(stderr, "quintava-sim: %s went away\n", line.path().c_str());
      return;
    }
    // Runs after timeouts too, since the timeout may have been the pump's own.
    pump.tick();
    if ((fds[2].revents & POLLIN) != 0) {
      char key = 0;
      if (::read(STDIN_FILENO, &key, 1) != 1 || key == 'q') return;
      if (key == '\n' || key == '\r' || key == ' ') player.press(Clock::now());
      changed = true;
    }
    const int before = player.step();
    const std::uint8_t outputsBefore = player.outputs();
    player.advance(Clock::now());
    // Timed changes are found by comparison: a one-step program that repeats changes neither value
    // and causes no redraw.
    changed = changed || before != player.step() || outputsBefore != player.outputs();
    if (changed) display.draw(engine.eeprom(), player);
  }
}

int run(const SimOptions& options) {
  std::string error;
  std::optional<Eeprom> loaded = options.eeprom.empty() ? blankEeprom() : loadEeprom(options.eeprom, error);
  if (!loaded) {
    std::fprintf(stderr, "quintava-sim: %s\n", error.c_str());
    return 2;
  }
  std::optional<SimLine> line = SimLine::open(options, error);
  if (!line) {
    std::fprintf(stderr, "quintava-sim: %s\n", error.c_str());
    return 2;
  }
  // The path is flushed at once, so a script that reads it through a pipe can open the line
  // without delay.
  std::printf("%s\n", line->path().c_str());
  std::fflush(stdout);
  const int stopFd = watchSignals();
  if (stopFd < 0) return 2;

  Display display(options, line->path());
  // The engine's callback holds a reference to display, so display is built first and outlives it.
  ControllerEngine engine(*loaded, options.faults, [&](const std::string& text) { display.note(text); });
  serve(options, *line, stopFd, engine, display);
  if (display.view()) std::printf("\r\n");
  return 0;
}

}  // namespace
}  // namespace quintava::sim

int main(int argc, char** argv) {
  quintava::sim::SimOptions options;
  std::string error;
  // Parsing comes first, so a wrong option gives the error and status 2 even next to --help.
  if (!quintava::sim::parseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "quintava-sim: %s\nTry quintava-sim --help.\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(quintava::sim::usageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("quintava-sim %s (MIT licence)\n", quintava::kVersion);
    return 0;
  }
  return quintava::sim::run(options);
}
