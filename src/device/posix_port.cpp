/*
 * Opens a serial device for one user, keeps it at 2400 8N1 raw and moves bytes with time limits.
 * open claims the device in steps and returns either a ready port or an OpenFailure; once the
 * PosixPort object exists, a failing step is undone by its destructor. The descriptor is
 * non-blocking, so send, receive and drain do their waiting in poll and report time-outs,
 * cancellation and hang-ups as a PortIo status. release puts back the settings saved in original_,
 * from which the raw set is also derived.
 */
#include "device/posix_port.h"

#include "device/device_open.h"
#include "device/port_users.h"

#include "model/deadline.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace quintava {

namespace {

using Clock = std::chrono::steady_clock;  // monotonic

// With these on, the driver would change or swallow binary data: ICRNL turns 0x0D into 0x0A, and
// IXON takes 0x11 and 0x13 as flow control.
constexpr tcflag_t kInputOff = IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                               IXOFF | IXANY | IMAXBEL | INPCK;
// ICANON would hold input back until a line ends, and ISIG would turn a byte such as 0x03 into a
// signal.
constexpr tcflag_t kLocalOff = ECHO | ECHONL | ICANON | ISIG | IEXTEN;
// The mask holds more bits than the wanted set so that PARENB, CSTOPB and CRTSCTS are checked to
// be off: no parity, one stop bit, no hardware flow control.
constexpr tcflag_t kControlMask = CSIZE | PARENB | CSTOPB | CRTSCTS | CLOCAL | CREAD;
constexpr tcflag_t kControlWanted = CS8 | CLOCAL | CREAD;

std::string errnoText(int err) { return std::strerror(err); }

// Starts from the settings found, so bits outside the masks stay as they were.
termios rawSettings(termios t) {
  t.c_iflag &= ~kInputOff;
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~kLocalOff;
  t.c_cflag &= ~kControlMask;
  // HUPCL: should the program die, closing the line still drops DTR.
  t.c_cflag |= kControlWanted | HUPCL;
  // With both at zero a read returns at once with what is there, even if that is nothing.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, B2400);
  cfsetospeed(&t, B2400);
  return t;
}

// Empty when the device kept what was asked; otherwise which part it changed.
std::string settingsMismatch(const termios& got) {
  if (cfgetispeed(&got) != B2400 || cfgetospeed(&got) != B2400) return "speed";
  if ((got.c_cflag & kControlMask) != kControlWanted) return "data format or flow control";
  if ((got.c_iflag & kInputOff) != 0) return "input processing";
  if ((got.c_oflag & OPOST) != 0) return "output processing";
  if ((got.c_lflag & kLocalOff) != 0) return "local modes";
  if (got.c_cc[VMIN] != 0 || got.c_cc[VTIME] != 0) return "read timing";
  return {};
}

// A pseudo-terminal and some USB devices have no modem lines; that is not an error.
bool modemLinesMissing(int err) { return err == ENOTTY || err == EINVAL; }

// Gives true also when the device has no such line, and err is then set all the same: go by the
// result, not by err.
bool setModemLine(int fd, unsigned long request, int line, int& err) {
  while (::ioctl(fd, request, &line) != 0) {
    if (errno == EINTR) continue;
    err = errno;
    return modemLinesMissing(err);
  }
  return true;
}

}  // namespace

PosixPort::OpenResult PosixPort::open(const std::string& path) {
  // The program's own terminal is never taken for the controller's line: it would steal the keys.
  if (isOwnTerminal(path))
    return makeOpenFailure(OpenCause::OwnTerminal, path, "It is the terminal this program runs in");
  // O_NONBLOCK keeps the open from waiting for a carrier and stays set afterwards; send and drain
  // need it to get control back when the queue is full or empty.
  const int raw = openDevice(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (raw < 0) {
    // Kept at once, because later calls such as those in deviceHolder may change errno.
    const int err = errno;
    switch (err) {
      case ENOENT:
      case ENXIO:
      case ENODEV:
        return makeOpenFailure(OpenCause::NoSuchDevice, path, errnoText(err));
      case EACCES:
      case EPERM:
        return makeOpenFailure(OpenCause::NoPermission, path, errnoText(err));
      case EBUSY:
        return makeOpenFailure(OpenCause::Busy, path, errnoText(err), deviceHolder(path));
      default:
        return makeOpenFailure(OpenCause::Other, path, errnoText(err));
    }
  }
  UniqueFd fd(raw);
  if (::isatty(fd.get()) != 1)
    return makeOpenFailure(OpenCause::NotATerminal, path, errnoText(ENOTTY));

  // flock follows the inode, so two names of one adapter share the lock.
  int locked = -1;
  do locked = ::flock(fd.get(), LOCK_EX | LOCK_NB);
  while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK)
      return makeOpenFailure(OpenCause::Busy, path, "Device is locked by another process",
                             deviceHolder(path));
    return makeOpenFailure(OpenCause::Other, path, errnoText(err));
  }
  // Only a courtesy to other tools: root opens past it.
  ::ioctl(fd.get(), TIOCEXCL);

  // Read before anything is changed, as release restores exactly this.
  termios original{};
  if (::tcgetattr(fd.get(), &original) != 0)
    return makeOpenFailure(OpenCause::Other, path, errnoText(errno));
  // From here on an early return runs the destructor, which restores the settings and closes the
  // device.
  PosixPort port(std::move(fd), original);

  const termios wanted = rawSettings(original);
  if (::tcsetattr(port.fd_.get(), TCSANOW, &wanted) != 0)
    return makeOpenFailure(OpenCause::SettingsRejected, path, errnoText(errno));
  // tcsetattr reports success when it could make any of the changes, so only reading the settings
  // back shows whether all were taken.
  termios got{};
  if (::tcgetattr(port.fd_.get(), &got) != 0)
    return makeOpenFailure(OpenCause::Other, path, errnoText(errno));
  if (const std::string what = settingsMismatch(got); !what.empty())
    return makeOpenFailure(OpenCause::SettingsRejected, path, "Settings not taken", what);

  ::tcflush(port.fd_.get(), TCIOFLUSH);

  int err = 0;
  if (!setModemLine(port.fd_.get(), TIOCMBIS, TIOCM_DTR, err) ||
      !setModemLine(port.fd_.get(), TIOCMBIC, TIOCM_RTS, err))
    return makeOpenFailure(OpenCause::Other, path, errnoText(err), "DTR and RTS could not be set.");
  return port;
}

PosixPort::PosixPort(UniqueFd fd, const termios& original)
    : fd_(std::move(fd)), original_(original) {}

// The port held so far must be released with its own original_ before both members are
// overwritten. Without the self-check, a move onto itself would close the device.
PosixPort& PosixPort::operator=(PosixPort&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::move(other.fd_);
    original_ = other.original_;
  }
  return *this;
}

PosixPort::~PosixPort() { release(); }

// The descriptor goes last because the other steps need it open. Their errors are ignored, so a
// device that has gone away does not stop the close.
void PosixPort::release() {
  if (!fd_) return;
  int err = 0;
  setModemLine(fd_.get(), TIOCMBIC, TIOCM_DTR, err);
  ::tcsetattr(fd_.get(), TCSANOW, &original_);
  ::ioctl(fd_.get(), TIOCNXCL);
  fd_.reset();
}

// taken counts bytes accepted by the output queue, which may still be waiting to go out on the
// line. Since progress renews the deadline, a call can last longer than budget: with 100 ms, three
// stalls of 80 ms each still succeed.
PortSend PosixPort::send(const std::uint8_t* bytes, std::size_t count, std::chrono::milliseconds budget,
                         int cancelFd) {
  PortSend sent;
  auto deadline = Clock::now() + budget;
  while (sent.taken < count) {
    const ssize_t n = ::write(fd_.get(), bytes + sent.taken, count - sent.taken);
    if (n > 0) {
      sent.taken += static_cast<std::size_t>(n);
      deadline = Clock::now() + budget;  // the queue moves: each wait has the whole budget
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return {PortIo::Disconnected, sent.taken};  // EIO: the device went away
    // The output queue is full: wait until it takes a byte, or give up.
    pollfd p[2] = {{fd_.get(), POLLOUT, 0}, {cancelFd, POLLIN, 0}};
    const int left = millisecondsUntil(deadline);
    // Checked after a write was tried, so a budget of zero still sends what fits in the queue.
    if (left == 0) return {PortIo::TimedOut, sent.taken};
    // Without a cancelFd only the first entry is polled, and the revents of the second stay 0 for
    // the test below.
    const int ready = ::poll(p, cancelFd >= 0 ? 2 : 1, left);
    if (ready < 0 && errno != EINTR) return {PortIo::Disconnected, sent.taken};
    if (ready > 0 && (p[1].revents & POLLIN) != 0) return {PortIo::Cancelled, sent.taken};
    if (ready > 0 && (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return {PortIo::Disconnected, sent.taken};
  }
  return sent;
}

// One deadline covers the whole call, however often poll is interrupted. Polling comes before the
// time check, so a zero budget still fetches a byte that is waiting.
PortReceive PosixPort::receive(std::chrono::milliseconds budget, int cancelFd) {
  const auto deadline = Clock::now() + budget;
  for (;;) {
    pollfd waits[2] = {{fd_.get(), POLLIN, 0}, {cancelFd, POLLIN, 0}};
    const pollfd& p = waits[0];
    const int ready = ::poll(waits, cancelFd >= 0 ? 2 : 1, millisecondsUntil(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return {PortIo::Disconnected, 0};
    }
    // Cancelling wins over data: a byte that has arrived stays queued for the next read.
    if ((waits[1].revents & POLLIN) != 0) return {PortIo::Cancelled, 0};
    if (ready == 0) {
      if (millisecondsUntil(deadline) == 0) return {PortIo::TimedOut, 0};
      continue;
    }
    // Tested before the hang-up flags, so bytes that came in before the other end went away are
    // still delivered.
    if ((p.revents & POLLIN) != 0) {
      std::uint8_t byte = 0;
      const ssize_t n = ::read(fd_.get(), &byte, 1);
      if (n == 1) return {PortIo::Ok, byte};
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // Ready but no data, or EIO: nobody is at the other end any more.
      return {PortIo::Disconnected, 0};
    }
    if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return {PortIo::Disconnected, 0};
  }
}

// Writes only when a checked setting differs. The text returned is either an errno message or the
// name of the part that did not hold.
std::string PosixPort::reapplySettings() {
  const termios wanted = rawSettings(original_);
  termios now{};
  if (::tcgetattr(fd_.get(), &now) != 0) return errnoText(errno);
  if (settingsMismatch(now).empty()) return {};
  if (::tcsetattr(fd_.get(), TCSANOW, &wanted) != 0) return errnoText(errno);
  termios got{};
  if (::tcgetattr(fd_.get(), &got) != 0) return errnoText(errno);
  return settingsMismatch(got);
}

bool PosixPort::inputWaiting() const {
  pollfd p{fd_.get(), POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

// poll reports these three flags whether or not they are asked for.
bool PosixPort::hungUp() const {
  pollfd p{fd_.get(), POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// The deadline is not renewed by arriving bytes, so a device that keeps sending cannot hold the
// call. Stopping at maxBytes or at the deadline also leaves the status Ok; Ok alone does not mean
// that the line went quiet.
PortDrain PosixPort::drain(std::size_t maxBytes, std::chrono::milliseconds budget, std::chrono::milliseconds quiet) {
  PortDrain result;
  const auto deadline = Clock::now() + budget;
  std::uint8_t buf[256];
  while (result.bytes.size() < maxBytes && Clock::now() < deadline) {
    // With maxBytes 300 the first read asks for 256 bytes and, if it gets them all, the next for
    // 44.
    const std::size_t want = std::min(sizeof buf, maxBytes - result.bytes.size());
    const ssize_t n = ::read(fd_.get(), buf, want);
    if (n > 0) {
      result.bytes.insert(result.bytes.end(), buf, buf + n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      result.status = PortIo::Disconnected;
      break;
    }
    // Nothing waiting. With VMIN=0 a read also gives 0 after a hang-up, which poll tells apart.
    pollfd p{fd_.get(), POLLIN, 0};
    // A quiet of zero makes poll return at once, which ends the loop at the first empty read.
    const int wait = std::min(static_cast<int>(quiet.count()), millisecondsUntil(deadline));
    const int ready = ::poll(&p, 1, wait);
    if (ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      result.status = PortIo::Disconnected;
      break;
    }
    if (ready <= 0 && !(ready < 0 && errno == EINTR)) break;  // quiet for as long as asked
  }
  return result;
}

}  // namespace quintava
