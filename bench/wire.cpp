/*
 * Puts a controller at the far end of a relay thread that sits between two pseudo-terminals. The
 * controller is either the engine served by a thread here or a child process, and both hand the
 * relay one descriptor. Host bytes wait in a queue until their time on the wire has passed, while
 * replies are passed on as soon as they are read. attach stores the controller under mutex_, wakes
 * the relay through a pipe and waits until takeUp has caught up. Threads are joined before the
 * descriptors they use are closed.
 */
#include "wire.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <stdexcept>

#include "sim/link_pump.h"

namespace quintava::bench {

using Clock = std::chrono::steady_clock;

namespace {

// Without raw mode the terminal would echo, translate line ends and hold input back until a
// newline, which ruins binary data.
void makeRaw(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return;
  ::cfmakeraw(&t);
  ::tcsetattr(fd, TCSANOW, &t);
}

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// The server thread answers on the master side and the relay talks to the slave side. engine_
// belongs to that thread while it runs, so eeprom joins the thread before it reads the engine.
class EngineController final : public Controller {
 public:
  explicit EngineController(const ControllerSetup& setup) : engine_(setup.eeprom, setup.faults) {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    makeRaw(slave_);
    setNonBlocking(slave_);
    if (::pipe(stop_) != 0) throw std::runtime_error("pipe");
    sim::PumpOptions options;
    // A dribble turns pacing on even when pace is false and replaces the byte time: dribbleMs 50
    // gives 50,000,000 ns for each byte.
    options.pace = setup.pace || setup.dribbleMs > 0;
    options.byteTime = setup.dribbleMs > 0 ? std::chrono::nanoseconds(std::chrono::milliseconds(setup.dribbleMs)) : kByteTime;
    thread_ = std::thread([this, options] { sim::serveUntil(master_, stop_[0], engine_, options); });
  }
  ~EngineController() override {
    stopServer();
    for (int fd : {master_, slave_, stop_[0], stop_[1]})
      if (fd >= 0) ::close(fd);
  }
  int fd() const override { return slave_; }
  // Asking for the EEPROM ends the server, so the controller answers nothing afterwards.
  std::optional<sim::Eeprom> eeprom() override {
    stopServer();
    return engine_.eeprom();
  }
  std::string kind() const override { return "simulator engine in the benchmark process"; }
  // Closing the master hangs up the slave, which the relay takes as a dead controller. The -1
  // keeps the destructor from closing the descriptor again.
  void kill() override {
    stopServer();
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  void stopServer() {
    if (!thread_.joinable()) return;
    const char b = 0;
    (void)!::write(stop_[1], &b, 1);
    thread_.join();
  }
  sim::ControllerEngine engine_;
  int master_ = -1, slave_ = -1;
  int stop_[2] = {-1, -1};
  std::thread thread_;
};

std::vector<std::string> faultArguments(const sim::Faults& f) {
  std::vector<std::string> a;
  auto flag = [&](bool on, const char* name) {
    if (on) a.push_back(name);
  };
  // A negative value means the fault is not set. The base turns a count from 0 into one from 1:
  // failBlock 2 becomes --fail-block 3, while silentAfter 0 is passed as 0.
  auto number = [&](int value, const char* name, int base) {
    if (value >= 0) {
      a.push_back(name);
      a.push_back(std::to_string(value + base));
    }
  };
  flag(f.silent, "--silent");
  flag(f.wrongAck, "--wrong-ack");
  flag(f.failSettings, "--fail-settings");
  flag(f.oddSettingsReply, "--odd-settings-reply");
  flag(f.failHeader, "--fail-header");
  flag(f.oddHeaderReply, "--odd-header-reply");
  number(f.failBlock, "--fail-block", 1);  // blocks count from 1 on its command line
  number(f.badBlockSum, "--bad-block-sum", 1);
  number(f.badStatus, "--bad-status", 1);
  number(f.silentAfter, "--silent-after", 0);
  flag(f.badStreamSum, "--bad-stream-sum");
  number(f.wrongStep, "--wrong-step", 1);
  number(f.faultyCommands, "--faults-for", 0);
  return a;
}

// pid_ is above 0 while there is a child to end and reap. ok stays false unless the link was
// opened; startSimProcess then drops the object, whose destructor kills the child.
class SimProcess final : public Controller {
 public:
  SimProcess(const ControllerSetup& setup, bool& ok) : dir_(setup.workDir) {
    link_ = dir_ + "/sim-link";
    eepromPath_ = dir_ + "/sim-eeprom.bin";
    std::string error;
    ::unlink(link_.c_str());
    if (!sim::saveEeprom(eepromPath_, setup.eeprom, error)) return;
    std::vector<std::string> args = {simBinary(), "--link", link_, "--eeprom", eepromPath_, "--quiet"};
    if (!setup.pace) args.push_back("--no-pace");
    if (setup.dribbleMs > 0) {
      args.push_back("--dribble");
      args.push_back(std::to_string(setup.dribbleMs));
    }
    for (auto& a : faultArguments(setup.faults)) args.push_back(a);
    pid_ = ::fork();
    // The child's streams go to /dev/null so that its output stays out of the results. _exit skips
    // the output buffers copied from the parent, which could otherwise be written twice.
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
      fd_ = ::open(link_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
      if (fd_ >= 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (fd_ < 0) return;
    makeRaw(fd_);
    ok = true;
  }
  ~SimProcess() override {
    kill();
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const override { return fd_; }
  std::optional<sim::Eeprom> eeprom() override {
    // The simulator saves on every change; it is read once the process has ended.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    std::string error;
    return sim::loadEeprom(eepromPath_, error);
  }
  std::string kind() const override { return "quintava-sim program"; }
  void kill() override {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  std::string dir_, link_, eepromPath_;
  pid_t pid_ = -1;
  int fd_ = -1;
};

}  // namespace

// An empty QUINTAVA_SIM counts as set: it gives an empty path, for which startSimProcess returns
// null and startController falls back to the engine.
std::string simBinary() {
  if (const char* env = std::getenv("QUINTAVA_SIM")) return env;
  return QUINTAVA_SIM_BINARY;
}

std::unique_ptr<Controller> startEngineController(const ControllerSetup& setup) {
  return std::make_unique<EngineController>(setup);
}

std::unique_ptr<Controller> startSimProcess(const ControllerSetup& setup) {
  if (simBinary().empty() || ::access(simBinary().c_str(), X_OK) != 0) return nullptr;
  bool ok = false;
  auto sim = std::make_unique<SimProcess>(setup, ok);
  if (!ok) return nullptr;
  return sim;
}

std::unique_ptr<Controller> startController(const ControllerSetup& setup, bool preferProcess) {
  if (preferProcess)
    if (auto sim = startSimProcess(setup)) return sim;
  return startEngineController(setup);
}

// hostSlave_ stays open here so that the master does not see a hang-up when the host closes the
// port and opens it again.
Wire::Wire(std::string linkPath, bool pace) : link_(std::move(linkPath)), pace_(pace) {
  if (::openpty(&hostMaster_, &hostSlave_, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
  setNonBlocking(hostMaster_);
  ::unlink(link_.c_str());
  if (::symlink(::ttyname(hostSlave_), link_.c_str()) != 0) throw std::runtime_error("symlink");
  if (::pipe(wake_) != 0) throw std::runtime_error("pipe");
  setNonBlocking(wake_[0]);
  thread_ = std::thread([this] { run(); });
}

// stop_ is set under the mutex so that a waiting attach cannot miss it, and the byte wakes a relay
// that may be waiting without a timeout.
Wire::~Wire() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    taken_.notify_all();
  }
  const char b = 0;
  (void)!::write(wake_[1], &b, 1);
  thread_.join();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    controller_.reset();
  }
  for (int fd : {hostMaster_, hostSlave_, wake_[0], wake_[1]}) ::close(fd);
  ::unlink(link_.c_str());
}

void Wire::attach(std::shared_ptr<Controller> controller) {
  std::unique_lock<std::mutex> lock(mutex_);
  controller_ = std::move(controller);
  // The number of this call. If two calls get 1 and 2 before the relay wakes, it sets takenUp_ to
  // 2 and both waits end. The wait gives up the mutex, which takeUp needs.
  const unsigned mine = ++attached_;
  const char b = 0;
  (void)!::write(wake_[1], &b, 1);
  taken_.wait(lock, [&] { return takenUp_ >= mine || stop_; });
}

void Wire::takeUp(std::shared_ptr<Controller>& controller, bool& dead) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (controller != controller_) {
    controller = controller_;  // the one before ends here when nobody else holds it
    dead = false;
  }
  // Tested apart from the pointer, because attaching the same controller again changes no pointer
  // but its caller still waits.
  if (takenUp_ != attached_) {
    takenUp_ = attached_;
    taken_.notify_all();
  }
}

void Wire::run() {
  struct Pending {
    std::uint8_t byte;
    Clock::time_point due;
  };
  std::deque<Pending> toController;
  Clock::time_point lastDue{};
  std::shared_ptr<Controller> controller;
  bool controllerDead = false;
  std::uint8_t buf[512];

  while (!stop_) {
    takeUp(controller, controllerDead);
    const int cfd = controller && !controllerDead ? controller->fd() : -1;
    pollfd fds[3] = {{hostMaster_, POLLIN, 0}, {wake_[0], POLLIN, 0}, {cfd, POLLIN, 0}};
    timespec timeout{};
    timespec* timeoutPtr = nullptr;
    if (!toController.empty()) {
      // A byte already due gives zero, since ppoll refuses a negative timeout. With an empty queue
      // there is no timeout at all.
      const auto left = std::max(Clock::duration::zero(), toController.front().due - Clock::now());
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      timeout.tv_sec = ns / 1000000000;
      timeout.tv_nsec = ns % 1000000000;
      timeoutPtr = &timeout;
    }
    const int ready = ::ppoll(fds, cfd >= 0 ? 3 : 2, timeoutPtr, nullptr);
    if (ready < 0 && errno != EINTR) return;

    if (ready > 0 && (fds[1].revents & POLLIN)) {
      while (::read(wake_[0], buf, sizeof buf) > 0) {
      }
    }
    if (ready > 0 && (fds[0].revents & POLLIN)) {
      const ssize_t n = ::read(hostMaster_, buf, sizeof buf);
      const auto now = Clock::now();
      // Three bytes read together at 0 ms are due at about 4.17, 8.33 and 12.5 ms; after a pause
      // the count starts afresh from now. Due times never fall, so the front of the queue is the
      // next to go.
      for (ssize_t i = 0; i < n; ++i) {
        // A byte reaches the far end once its ten bits have been clocked out.
        lastDue = pace_ ? std::max(lastDue, now) + kByteTime : now;
        toController.push_back({buf[i], lastDue});
      }
    }
    if (cfd >= 0 && ready > 0 && fds[2].revents != 0) {
      const ssize_t n = (fds[2].revents & POLLIN) ? ::read(cfd, buf, sizeof buf) : 0;
      if (n > 0) {
        // A short write goes on where it stopped: 6 of 10 written leaves 4. A full terminal is
        // tried again, while another error drops the rest.
        for (ssize_t done = 0; done < n;) {
          const ssize_t w = ::write(hostMaster_, buf + done, static_cast<std::size_t>(n - done));
          if (w > 0) done += w;
          else if (w < 0 && errno != EAGAIN && errno != EINTR) break;
        }
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        controllerDead = true;  // the controller went away: the wire falls silent
      }
    }
    // The controller may have changed while this pass waited; bytes go to the one attached now.
    takeUp(controller, controllerDead);
    const int target = controller && !controllerDead ? controller->fd() : -1;
    const auto now = Clock::now();
    // Due bytes leave the queue even without a target, so they are lost instead of reaching a
    // controller attached later.
    while (!toController.empty() && toController.front().due <= now) {
      if (target >= 0) (void)!::write(target, &toController.front().byte, 1);
      toController.pop_front();
    }
  }
}

}  // namespace quintava::bench
