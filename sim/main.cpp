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

#include "device/posix_port.h"
#include "device/unique_fd.h"
#include "sim/controller_engine.h"
#include "sim/eeprom.h"
#include "sim/link_pump.h"
#include "sim/live_view.h"
#include "sim/program_player.h"
#include "sim/sim_options.h"

namespace quintava::sim {
namespace {

using Clock = std::chrono::steady_clock;

int signalPipe[2] = {-1, -1};

void onSignal(int) {
  const char c = 0;
  (void)!::write(signalPipe[1], &c, 1);
}

// A new pseudo-terminal: the master is served, the slave is kept open so that the master never
// reports a hang-up while no host has the line open.
struct Pty {
  UniqueFd master;
  UniqueFd slave;
  std::string path;
};

std::optional<Pty> openPty(std::string& error) {
  Pty pty;
  pty.master.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!pty.master || ::grantpt(pty.master.get()) != 0 || ::unlockpt(pty.master.get()) != 0) {
    error = std::string("cannot make a pseudo-terminal: ") + std::strerror(errno);
    return std::nullopt;
  }
  pty.path = ::ptsname(pty.master.get());
  pty.slave.reset(::open(pty.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  termios t{};
  if (!pty.slave || ::tcgetattr(pty.slave.get(), &t) != 0) {
    error = pty.path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // Raw until the host opens it, so nothing is echoed or translated before then.
  ::cfmakeraw(&t);
  ::cfsetispeed(&t, B2400);
  ::cfsetospeed(&t, B2400);
  ::tcsetattr(pty.slave.get(), TCSANOW, &t);
  return pty;
}

// The symlink named by --link, removed at exit if it still points at this simulator's line.
class Link {
 public:
  Link(std::string path, std::string target) : path_(std::move(path)), target_(std::move(target)) {}
  bool make(std::string& error) {
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
      error = path_ + " exists and is not a symlink";
      return false;
    }
    ::unlink(path_.c_str());
    if (::symlink(target_.c_str(), path_.c_str()) != 0) {
      error = path_ + ": " + std::strerror(errno);
      return false;
    }
    made_ = true;
    return true;
  }
  ~Link() {
    if (!made_) return;
    char buf[4096];
    const ssize_t n = ::readlink(path_.c_str(), buf, sizeof buf - 1);
    if (n > 0 && std::string(buf, static_cast<std::size_t>(n)) == target_) ::unlink(path_.c_str());
  }
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

 private:
  std::string path_, target_;
  bool made_ = false;
};

// Keys one at a time and no echo while the live view runs; the terminal is put back at exit.
class KeyboardMode {
 public:
  KeyboardMode() {
    if (::isatty(STDIN_FILENO) != 1 || ::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios t = saved_;
    t.c_lflag &= ~(ICANON | ECHO);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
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

int millisecondsUntil(Clock::time_point when) {
  const auto left = when - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

int run(const SimOptions& options) {
  std::string error;
  std::optional<Eeprom> loaded = options.eeprom.empty() ? blankEeprom() : loadEeprom(options.eeprom, error);
  if (!loaded) {
    std::fprintf(stderr, "quintava-sim: %s\n", error.c_str());
    return 2;
  }

  std::optional<Pty> pty;
  std::optional<PosixPort> device;
  std::string linePath;
  int lineFd = -1;
  if (!options.device.empty()) {
    PosixPort::OpenResult opened = PosixPort::open(options.device);
    if (const auto* failure = std::get_if<OpenFailure>(&opened)) {
      std::fprintf(stderr, "quintava-sim: cannot open %s: %s. %s\n", options.device.c_str(),
                   failure->reason.c_str(), failure->hint.c_str());
      return 2;
    }
    device.emplace(std::move(std::get<PosixPort>(opened)));
    lineFd = device->nativeHandle();
    linePath = options.device;
  } else {
    pty = openPty(error);
    if (!pty) {
      std::fprintf(stderr, "quintava-sim: %s\n", error.c_str());
      return 2;
    }
    lineFd = pty->master.get();
    linePath = pty->path;
  }
  std::optional<Link> link;
  if (!options.link.empty()) {
    link.emplace(options.link, linePath);
    if (!link->make(error)) {
      std::fprintf(stderr, "quintava-sim: %s\n", error.c_str());
      return 2;
    }
  }
  std::printf("%s\n", linePath.c_str());
  std::fflush(stdout);

  if (::pipe2(signalPipe, O_CLOEXEC) != 0) return 2;
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &sa, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  const bool view = !options.quiet && ::isatty(STDOUT_FILENO) == 1;
  const bool plainLog = !options.quiet && !view;
  std::deque<std::string> log;
  ControllerEngine engine(*loaded, options.faults, [&](const std::string& text) {
    const std::string line = clockText() + " " + text;
    if (plainLog) {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    }
    log.push_back(line);
    if (log.size() > kViewLogLines) log.pop_front();
  });
  PumpOptions pumpOptions;
  pumpOptions.pace = options.pace;
  LinkPump pump(lineFd, engine, pumpOptions);

  std::optional<KeyboardMode> keyboard;
  if (view) keyboard.emplace();
  ProgramPlayer player;
  player.load(engine.eeprom(), Clock::now());
  const auto draw = [&] {
    if (!view) return;
    ViewState state{linePath + (options.link.empty() ? "" : " (" + options.link + ")"), options.pace,
                    &engine.eeprom(), &player, log};
    const std::string text = renderView(state);
    (void)!::write(STDOUT_FILENO, text.data(), text.size());
  };
  draw();

  for (;;) {
    pollfd fds[3] = {{lineFd, POLLIN, 0}, {signalPipe[0], POLLIN, 0}, {-1, POLLIN, 0}};
    if (keyboard && keyboard->active()) fds[2].fd = STDIN_FILENO;
    int timeout = pump.timeoutMs();
    if (view)
      if (const auto when = player.nextChange()) {
        const int ms = millisecondsUntil(*when);
        timeout = timeout < 0 ? ms : std::min(timeout, ms);
      }
    const int ready = ::poll(fds, 3, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents != 0) break;
    bool changed = false;
    if ((fds[0].revents & POLLIN) != 0) {
      if (pump.pump() == PumpStatus::PeerGone) {
        std::fprintf(stderr, "quintava-sim: %s went away\n", linePath.c_str());
        break;
      }
      changed = true;
    } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      std::fprintf(stderr, "quintava-sim: %s went away\n", linePath.c_str());
      break;
    }
    pump.tick();
    if ((fds[2].revents & POLLIN) != 0) {
      char key = 0;
      if (::read(STDIN_FILENO, &key, 1) != 1 || key == 'q') break;
      if (key == '\n' || key == '\r' || key == ' ') player.press(Clock::now());
      changed = true;
    }
    if (!engine.midRecord() && engine.takeStored()) {
      if (!options.eeprom.empty() && !saveEeprom(options.eeprom, engine.eeprom(), error))
        log.push_back("cannot save: " + error);
      player.load(engine.eeprom(), Clock::now());
    }
    const int before = player.step();
    const std::uint8_t outputsBefore = player.outputs();
    player.advance(Clock::now());
    changed = changed || before != player.step() || outputsBefore != player.outputs();
    if (changed) draw();
  }
  if (view) std::printf("\r\n");
  return 0;
}

}  // namespace
}  // namespace quintava::sim

int main(int argc, char** argv) {
  quintava::sim::SimOptions options;
  std::string error;
  if (!quintava::sim::parseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "quintava-sim: %s\nTry quintava-sim --help.\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(quintava::sim::usageText().c_str(), stdout);
    return 0;
  }
  return quintava::sim::run(options);
}
