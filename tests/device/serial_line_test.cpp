// The serial line itself over real pseudo-terminals: settings, waits, locking, disconnects.
#include <gtest/gtest.h>

#include <functional>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <variant>
#include <algorithm>
#include <sys/wait.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "device/open_failure.h"
#include "device/port_users.h"
#include "device/posix_port.h"
#include "device/device_open.h"
#include "model/version.h"
#include "device/port_map.h"
#include "device/serial_line.h"
#include "device/protocol.h"
#include "device/transactions.h"
#include "device/transfer_result.h"
#include "device/transfer_text.h"
#include "pty_peer.h"
#include "support/scratch.h"

namespace quintava {
namespace {

using test::PtyPeer;
using test::TempDir;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

using SerialLineTest = test::LineFixture;

// A pty pair with nothing serving it: the host talks into silence, the test plays the peer.
struct QuietPty {
  explicit QuietPty(const std::string& link) : link_(link) {
    EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ::unlink(link.c_str());
    EXPECT_EQ(::symlink(::ttyname(slave), link.c_str()), 0);
  }
  ~QuietPty() {
    ::close(master);
    ::close(slave);
    ::unlink(link_.c_str());
  }
  int master = -1;
  int slave = -1;
  std::string link_;
};

TEST_F(SerialLineTest, AppliesRawLineAndRestoresWhatItFound) {
  QuietPty pty(link);
  termios found{};
  ASSERT_EQ(::tcgetattr(pty.slave, &found), 0);
  ASSERT_NE(found.c_lflag & ICANON, 0u);  // a fresh pty is cooked

  SerialLine line(LineTrace(""));
  ASSERT_FALSE(line.lineInit().has_value());
  termios t{};
  ASSERT_EQ(::tcgetattr(pty.slave, &t), 0);
  EXPECT_EQ(cfgetispeed(&t), B2400);
  EXPECT_EQ(cfgetospeed(&t), B2400);
  EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS | CLOCAL | CREAD),
            static_cast<tcflag_t>(CS8 | CLOCAL | CREAD));
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL | ISTRIP), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(t.c_cc[VMIN], 0);
  EXPECT_EQ(t.c_cc[VTIME], 0);

  line.lineRelease();
  EXPECT_FALSE(line.isOpen());
  ASSERT_EQ(::tcgetattr(pty.slave, &t), 0);
  EXPECT_EQ(t.c_lflag, found.c_lflag);
  EXPECT_EQ(t.c_iflag, found.c_iflag);
  EXPECT_EQ(cfgetospeed(&t), cfgetospeed(&found));
}

TEST_F(SerialLineTest, BytesPassUnchangedAndStaleInputIsDrained) {
  QuietPty pty(link);
  termios raw{};
  ASSERT_EQ(::tcgetattr(pty.slave, &raw), 0);
  ::cfmakeraw(&raw);  // as the simulator keeps its pty, so nothing echoes the stale bytes back
  ASSERT_EQ(::tcsetattr(pty.slave, TCSANOW, &raw), 0);
  const unsigned char stale[] = {0x0D, 0x0A, 0x03, 0x11};
  // Values that a cooked terminal would translate or swallow arrive as they were sent.
  const unsigned char bytes[] = {0x00, 0xFF, 0x0D, 0x0A, 0x03, 0x11, 0x13};
  ASSERT_EQ(::write(pty.master, stale, sizeof stale), 4);
  SerialLine line(LineTrace(""));
  ASSERT_FALSE(line.lineInit().has_value());  // flushes what waited before the open
  ASSERT_EQ(::write(pty.master, bytes, sizeof bytes), 7);
  for (unsigned char b : bytes) EXPECT_EQ(line.lineReceive(), b);

  ASSERT_EQ(::write(pty.master, stale, sizeof stale), 4);
  line.lineDrain();
  ASSERT_EQ(::write(pty.master, bytes, 1), 1);
  EXPECT_EQ(line.lineReceive(), bytes[0]);

  for (unsigned char b : bytes) EXPECT_TRUE(line.lineSend(b));
  unsigned char got[7] = {};
  std::size_t have = 0;
  while (have < sizeof got) {
    const ssize_t n = ::read(pty.master, got + have, sizeof got - have);
    ASSERT_GT(n, 0);
    have += static_cast<std::size_t>(n);
  }
  EXPECT_EQ(std::string(got, got + 7), std::string(bytes, bytes + 7));
}

// Bytes handed over together go out in order as far as the device takes them; a device that takes
// no more (its other end reads nothing, a flow-controlled cable) is a send time-out that says how
// many went out, not a hang and not a byte lost unsaid.
TEST_F(SerialLineTest, BytesHandedOverTogetherGoAsFarAsTheDeviceTakesThemThenTheSendTimesOut) {
  QuietPty pty(link);
  SerialLine line(LineTrace(""));
  ASSERT_FALSE(line.lineInit().has_value());
  const std::uint8_t record[] = {0x66, 0x00, 0x0D, 0x0A, 0x11, 0x13, 0xFF};
  EXPECT_EQ(line.lineSendAll(record, sizeof record), sizeof record);
  std::vector<std::uint8_t> more(1 << 20);  // far more than the queue holds
  for (std::size_t i = 0; i < more.size(); ++i) more[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  const std::size_t taken = line.lineSendAll(more.data(), more.size());
  EXPECT_GT(taken, 0u);
  EXPECT_LT(taken, more.size());
  EXPECT_EQ(line.bytesSent(), sizeof record + taken);

  std::vector<std::uint8_t> got;
  ::fcntl(pty.master, F_SETFL, ::fcntl(pty.master, F_GETFL) | O_NONBLOCK);
  std::uint8_t buf[4096];
  for (ssize_t n; (n = ::read(pty.master, buf, sizeof buf)) > 0;) got.insert(got.end(), buf, buf + n);
  std::vector<std::uint8_t> want(record, record + sizeof record);
  want.insert(want.end(), more.begin(), more.begin() + static_cast<std::ptrdiff_t>(taken));
  EXPECT_EQ(got, want);
}

TEST_F(SerialLineTest, SilentLineGivesUpAfterAboutTwoSeconds) {
  QuietPty pty(link);
  SerialLine line(LineTrace(""));
  ASSERT_FALSE(line.lineInit().has_value());
  const auto start = Clock::now();
  EXPECT_EQ(line.lineReceive(), kNoReply);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_GT(seconds, 1.0);
  EXPECT_LT(seconds, 5.0);
  EXPECT_TRUE(line.isOpen());  // silence is not a disconnect
}

// A budget given to the line bounds every receive, a longer wait asked for too.
TEST_F(SerialLineTest, ASilentLineWaitsTheBudgetItWasGiven) {
  QuietPty pty(link);
  SerialLine line(LineTrace(""));
  line.setReceiveBudget(std::chrono::milliseconds(200));
  ASSERT_FALSE(line.lineInit().has_value());
  for (const auto& receive : std::vector<std::function<int()>>{
           [&] { return line.lineReceive(); }, [&] { return line.lineReceiveWithin(std::chrono::seconds(5)); }}) {
    const auto start = Clock::now();
    EXPECT_EQ(receive(), kNoReply);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_GT(seconds, 0.1);
    EXPECT_LT(seconds, 1.0);
  }
}

TEST_F(SerialLineTest, SecondOpenerIsRefusedAsBusyNamingTheHolder) {
  QuietPty pty(link);
  SerialLine first(LineTrace(""));
  ASSERT_FALSE(first.lineInit().has_value());
  SerialLine second(LineTrace(""));
  const auto failure = second.lineInit();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->cause, OpenCause::Busy);
  EXPECT_EQ(failure->device, link);
  EXPECT_NE(failure->hint.find("pid " + std::to_string(::getpid())), std::string::npos)
      << failure->hint;
  EXPECT_FALSE(second.isOpen());

  first.lineRelease();  // the lock goes with the descriptor
  EXPECT_FALSE(second.lineInit().has_value());
}

TEST_F(SerialLineTest, PeerGoingAwayIsADisconnectAndANewPeerIsUsedWithoutRestart) {
  SerialLine line(LineTrace(""));
  {
    PtyPeer peer(link);
    ASSERT_FALSE(line.lineInit().has_value());
    ASSERT_EQ(sendSettings(line, DeviceSettings{}), Outcome::Stored);
    peer.goAway();
    const auto start = Clock::now();
    EXPECT_EQ(line.lineReceive(), kNoReply);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.0);
    EXPECT_FALSE(line.isOpen());
  }
  // Unplugged: the transaction tries to reopen, fails, and says so as a communication error.
  EXPECT_EQ(sendSettings(line, DeviceSettings{}), Outcome::CommunicationError);
  ASSERT_TRUE(line.lastOpenFailure().has_value());
  EXPECT_EQ(line.lastOpenFailure()->cause, OpenCause::NoSuchDevice);

  {
    PtyPeer again(link);  // plugged back in at the same path
    EXPECT_EQ(sendSettings(line, DeviceSettings{}), Outcome::Stored);
    EXPECT_TRUE(line.isOpen());
  }
  // Gone and back while the line was idle: the next transaction does not use the dead device.
  PtyPeer third(link);
  EXPECT_EQ(sendSettings(line, DeviceSettings{}), Outcome::Stored);
}

// Reads `count` bytes from fd, waiting up to 5 s for them; false when they do not come.
bool readBytes(int fd, std::size_t count) {
  std::uint8_t byte = 0;
  for (std::size_t i = 0; i < count; ++i) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) != 1 || ::read(fd, &byte, 1) != 1) return false;
  }
  return true;
}

// The controller is unplugged midway: the words say so, and that the controller may hold part of
// the program once bytes of the download's records went out; never that a sum differed. A read, or a
// download gone before its command was answered, says nothing of a program.
TEST_F(SerialLineTest, AControllerUnpluggedMidDownloadIsNamedSoAndMayHoldAPartialProgram) {
  const struct {
    const char* name;
    bool download;
    bool answered;  // the command was acknowledged before the controller went
    bool partial;
  } cases[] = {
      {"download after its first block", true, true, true},
      {"download before its acknowledgement", true, false, false},
      {"read", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuietPty pty(link);
    SerialLine line(LineTrace(""));
    ASSERT_FALSE(line.lineInit().has_value());
    std::thread controller([&] {
      const std::uint8_t ack = kAck;
      if (readBytes(pty.master, 1) && c.answered) {  // the command
        (void)!::write(pty.master, &ack, 1);
        if (!c.download) {
          (void)!::write(pty.master, "\x01\x02", 2);  // the stream's first bytes
        } else if (readBytes(pty.master, kRecordSize)) {  // the header, then the first block
          (void)!::write(pty.master, &ack, 1);
          readBytes(pty.master, kRecordSize);
        }
      }
      ::close(pty.master);
      ::close(pty.slave);
      pty.master = pty.slave = -1;
    });
    StepProgram program;
    initStepProgram(program);
    TransferObserver quiet;
    const Outcome outcome = c.download ? downloadProgram(line, DeviceSettings{}, program, quiet, [](int) {})
                                       : readProgram(line, program, quiet);
    controller.join();
    const TransferResult result = resultOf(outcome, line);
    EXPECT_EQ(result.line, LineState::WentAway);
    EXPECT_EQ(result.partialProgram, c.partial);
    const std::vector<std::string> lines = transferText(result).lines;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Communication error !");
    EXPECT_NE(std::find(lines.begin(), lines.end(), kWentAwayLine), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), kPartialProgramLine) != lines.end(), c.partial);
  }
}

// A device that QUINTAVA_COMn names but that is missing is called so (the mapping is already
// there), and so is a missing path named as such (quintava-cli -p): neither is told how to map one.
TEST_F(SerialLineTest, OpenFailuresNameDeviceCauseAndHint) {
  struct Case {
    std::string path;
    bool mapped;  // named by QUINTAVA_COM2, else by its path
    OpenCause cause;
    std::string hintPart;
  };
  const std::string plainFile = (dir / "not-a-tty").string();
  std::ofstream(plainFile) << "x";
  const std::string gone = (dir / "gone").string();
  fs::create_symlink(dir / "ttyUSB7", gone);  // a by-id link left behind by an adapter pulled out
  const std::string missing = (dir / "missing").string();
  const std::string mappedMissing = "The device that QUINTAVA_COM2 names is missing (unplugged?).";
  for (const Case& c : {Case{missing, true, OpenCause::NoSuchDevice, mappedMissing},
                        Case{gone, true, OpenCause::NoSuchDevice,
                             "The device that QUINTAVA_COM2 names is missing: a link to " + (dir / "ttyUSB7").string() +
                                 ", which is gone (unplugged?)."},
                        Case{missing, false, OpenCause::NoSuchDevice, "This path is missing (unplugged, or mistyped?)."},
                        Case{gone, false, OpenCause::NoSuchDevice,
                             "This path is missing: a link to " + (dir / "ttyUSB7").string() + ", which is gone"},
                        Case{plainFile, true, OpenCause::NotATerminal, "QUINTAVA_COMn"}}) {
    SCOPED_TRACE(c.path + (c.mapped ? " mapped" : " by path"));
    ::setenv("QUINTAVA_COM2", c.path.c_str(), 1);
    SerialLine line(LineTrace(""));
    if (c.mapped) line.setPortIndex(1);
    else line.useDevice(c.path);
    const auto failure = line.lineInit();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->cause, c.cause);
    EXPECT_EQ(failure->device, c.path);
    EXPECT_FALSE(failure->reason.empty());
    EXPECT_NE(failure->hint.find(c.hintPart), std::string::npos) << failure->hint;
    EXPECT_EQ(failure->hint.find("Map one"), std::string::npos) << failure->hint;
  }
  ::unsetenv("QUINTAVA_COM2");
}

TEST_F(SerialLineTest, PortIndexOutsideTheFourPortsIsIgnored) {
  SerialLine line(LineTrace(""));
  line.setPortIndex(2);
  line.setPortIndex(4);
  line.setPortIndex(-1);
  EXPECT_EQ(line.portIndex(), 2);
  ::unsetenv("QUINTAVA_COM3");
  EXPECT_EQ(line.devicePath(), "/dev/ttyS2");
}

TEST_F(SerialLineTest, PortCountIsTheHighestPresentPort) {
  QuietPty pty(link);
  const std::string plainFile = (dir / "plain").string();
  std::ofstream(plainFile) << "x";
  ::setenv("QUINTAVA_COM1", (dir / "missing").string().c_str(), 1);
  ::setenv("QUINTAVA_COM2", plainFile.c_str(), 1);
  ::setenv("QUINTAVA_COM3", link.c_str(), 1);
  ::setenv("QUINTAVA_COM4", (dir / "missing-too").string().c_str(), 1);
  EXPECT_EQ(highestSerialPort(), 3);
  ::setenv("QUINTAVA_COM3", plainFile.c_str(), 1);
  EXPECT_EQ(highestSerialPort(), 0);
}

TEST_F(SerialLineTest, TraceRecordsBytesAndEvents) {
  const std::string tracePath = (dir / "trace.txt").string();
  {
    SerialLine line{LineTrace(tracePath)};
    PtyPeer peer(link);
    ASSERT_FALSE(line.lineInit().has_value());
    ASSERT_EQ(sendSettings(line, DeviceSettings{}), Outcome::Stored);
    peer.goAway();
    EXPECT_EQ(line.lineReceive(), kNoReply);
  }
  std::ifstream in(tracePath);
  std::stringstream text;
  text << in.rdbuf();
  const std::string trace = text.str();
  for (const std::string& part :
       {std::string("trace begins "), std::string(", quintava ") + kVersion + ", pid ",
        std::string("open " + link + " (COM1)"), std::string("settings begins"), std::string("> 65 'e'"),
        std::string("< 37 '7'"), std::string("settings: stored"), std::string("disconnect"), std::string("close")})
    EXPECT_NE(trace.find(part), std::string::npos) << part << "\n" << trace;
  // Each line starts with seconds since the trace began.
  EXPECT_NE(trace.find("   0.0"), std::string::npos) << trace;
}

// A port open for a while with nothing waiting has been quiet, and its first command goes out at
// once. Bytes that wait there are the tail of something the controller still sends (a read back a
// stop cut off): the first command still waits for the line to fall quiet and drops all of it.
TEST_F(SerialLineTest, ThePortsFirstCommandWaitsForAQuietLineWhenBytesWait) {
  const std::string tracePath = (dir / "trace.txt").string();
  PtyPeer peer(link);
  SerialLine line{LineTrace(tracePath)};
  termios raw{};
  ASSERT_EQ(::tcgetattr(peer.slave(), &raw), 0);
  ::cfmakeraw(&raw);  // as the line will be: nothing echoes the early bytes back to the controller
  ASSERT_EQ(::tcsetattr(peer.slave(), TCSANOW, &raw), 0);
  // The controller goes on sending for 100 ms, from before the open until after the first command.
  std::thread stillSending([&] {
    for (int i = 0; i < 20; ++i) {
      const unsigned char stale = 'x';
      EXPECT_EQ(::write(peer.master(), &stale, 1), 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  ASSERT_FALSE(line.lineInit().has_value());
  std::this_thread::sleep_for(2 * kQuietLine);  // open for longer than the quiet time
  EXPECT_EQ(sendSettings(line, DeviceSettings{}), Outcome::Stored);
  stillSending.join();
  // The command and its record, no filler: no stale byte was taken for the command's answer.
  EXPECT_EQ(peer.received().size(), 1 + kRecordSize);
  std::ifstream in(tracePath);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("drained "), std::string::npos) << text.str();
}

// An exchange that ends before the controller has said all it had to say: a wrong block sum is still
// followed by that block's status, which the host no longer waits for. Tried again at once, the next
// command must not take such a late byte for its acknowledgement (every byte after it would be one
// off), nor find the controller still inside a record.
TEST_F(SerialLineTest, AfterAnExchangeEndedEarlyTheNextCommandWaitsForTheRepliesStillComing) {
  const auto fault = [](auto set) {
    sim::Faults f;
    set(f);
    f.faultyCommands = 1;  // the next command finds the controller well
    return f;
  };
  const struct {
    const char* name;
    sim::Faults faults;
    Outcome first;
  } cases[] = {
      {"a wrong block sum", fault([](sim::Faults& f) { f.badBlockSum = 2; }), Outcome::DownloadChecksumError},
      {"an odd block status", fault([](sim::Faults& f) { f.badStatus = 1; }), Outcome::CommunicationError},
  };
  for (const auto& c : cases) {
    // At once, and at 2400 baud (a byte every 4.2 ms).
    for (const auto pace : {std::chrono::microseconds(0), std::chrono::microseconds(4200)}) {
      SCOPED_TRACE(std::string(c.name) + ", a reply byte every " + std::to_string(pace.count()) + " us");
      PtyPeer peer(link, sim::blankEeprom(), c.faults, pace);
      SerialLine line(LineTrace(""));
      line.setReceiveBudget(std::chrono::milliseconds(200));
      ASSERT_FALSE(line.lineInit().has_value());
      StepProgram program;
      initStepProgram(program);
      program.programLength = 3;
      TransferObserver quiet;
      EXPECT_EQ(downloadProgram(line, DeviceSettings{}, program, quiet, [](int) {}), c.first);
      EXPECT_EQ(downloadProgram(line, DeviceSettings{}, program, quiet, [](int) {}), Outcome::Stored);
      EXPECT_EQ(peer.eepromAfterStop().programLength, 3);
    }
  }
}

// Counting the ports and naming them in a hint never opens a device: opening raises DTR and RTS,
// which resets many boards, on ports the user never chose.
TEST_F(SerialLineTest, CountingAndListingPortsOpensNoDevice) {
  QuietPty pty(link);
  ::setenv("QUINTAVA_COM2", link.c_str(), 1);
  std::vector<std::string> opened;
  watchDeviceOpens([&](const std::string& path) {
    opened.push_back(path);
    return true;
  });
  EXPECT_EQ(highestSerialPort(), 2);
  (void)listSerialPorts();
  EXPECT_TRUE(serialDevicePresent(link));
  EXPECT_EQ(opened, std::vector<std::string>{});
  // The port the user chose is opened, through the same door.
  SerialLine line(LineTrace(""));
  EXPECT_FALSE(line.lineInit().has_value());
  EXPECT_EQ(opened, std::vector<std::string>{link});
  watchDeviceOpens({});
  ::unsetenv("QUINTAVA_COM2");
}

TEST(PortHints, NeverOfferTheKernelsSerialConsole) {
  EXPECT_EQ(consolesIn("quiet console=ttyS0,115200n8 console=tty0 root=/dev/vda"),
            (std::vector<std::string>{"/dev/ttyS0", "/dev/tty0"}));
  EXPECT_EQ(consolesIn("quiet"), std::vector<std::string>{});
  const auto ports = listSerialPorts();
  for (const std::string& console : kernelConsoles())
    EXPECT_EQ(std::find(ports.begin(), ports.end(), console), ports.end()) << console << " offered";
}

// A machine booted with console=ttyS0: COM1's default device is the console, which counts as missing
// and is never opened, not even tried. Only a device QUINTAVA_COMn names may be the console.
TEST(KernelConsole, ADefaultCom1ThatIsTheConsoleIsNeverOpened) {
  ::unsetenv("QUINTAVA_COM1");
  ::setenv("QUINTAVA_KERNEL_CMDLINE", "quiet console=ttyS0,115200", 1);
  std::vector<std::string> tried;
  // Refuses every open, so that a fault here can never touch the machine's real console.
  watchDeviceOpens([&](const std::string& path) {
    tried.push_back(path);
    return false;
  });
  EXPECT_TRUE(comIsDefaultConsole(1));
  EXPECT_FALSE(comIsDefaultConsole(2));
  const int count = highestSerialPort();
  EXPECT_TRUE(count == 0 || count > 1) << "COM1 counted as present";
  SerialLine line(LineTrace(""));
  line.setPortIndex(0);
  const auto failure = line.lineInit();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->cause, OpenCause::KernelConsole);
  EXPECT_EQ(failure->device, "/dev/ttyS0");
  EXPECT_EQ(sendSettings(line, DeviceSettings{}, [](int) {}), Outcome::CommunicationError);
  EXPECT_EQ(tried, std::vector<std::string>{});
  watchDeviceOpens({});
  ::unsetenv("QUINTAVA_KERNEL_CMDLINE");
}

// A device named by path that is a console (the kernel's command line says so, or it is one on
// every machine) is refused without being opened unless the console was meant; then it is opened
// like any other. Every open is refused here, so the machine's consoles are never touched.
TEST(KernelConsole, ANamedConsoleIsOpenedOnlyWhenItIsMeant) {
  ::setenv("QUINTAVA_KERNEL_CMDLINE", "quiet console=ttyS0,115200", 1);
  std::vector<std::string> tried;
  watchDeviceOpens([&](const std::string& path) {
    tried.push_back(path);
    return false;
  });
  const struct {
    const char* device;
    bool console;
  } cases[] = {
      {"/dev/ttyS0", true},  {"/dev/console", true}, {"/dev/tty0", true},
      {"/dev/tty12", true},  {"/dev/ttyS1", false},  {"/dev/ttyUSB0", false},
  };
  for (const auto& c : cases)
    for (const bool meant : {false, true}) {
      SCOPED_TRACE(std::string(c.device) + (meant ? " with --console" : ""));
      EXPECT_EQ(isKernelConsole(c.device), c.console);
      tried.clear();
      SerialLine line(LineTrace(""));
      line.useDevice(c.device, meant);
      const auto failure = line.lineInit();
      ASSERT_TRUE(failure.has_value());
      if (c.console && !meant) {
        EXPECT_EQ(failure->cause, OpenCause::NamedConsole);
        EXPECT_EQ(failure->reason, "It is the kernel's console");
        EXPECT_NE(failure->hint.find("--console"), std::string::npos) << failure->hint;
        EXPECT_EQ(tried, std::vector<std::string>{});
      } else {
        EXPECT_EQ(tried, std::vector<std::string>{c.device});
      }
    }
  watchDeviceOpens({});
  ::unsetenv("QUINTAVA_KERNEL_CMDLINE");
}

TEST_F(SerialLineTest, AConsoleThatQuintavaComNamesIsUsedAndKnownAsTheConsole) {
  QuietPty pty(link);
  const std::string device = ::ttyname(pty.slave);
  ::setenv("QUINTAVA_KERNEL_CMDLINE", ("console=" + device.substr(5)).c_str(), 1);
  ::setenv("QUINTAVA_COM1", link.c_str(), 1);
  EXPECT_TRUE(isKernelConsole(link)) << "the link names the console's device";
  EXPECT_FALSE(comIsDefaultConsole(1));
  SerialLine line(LineTrace(""));
  EXPECT_FALSE(line.lineInit().has_value());
  ::unsetenv("QUINTAVA_KERNEL_CMDLINE");
}

// The trace is checked before it is opened: a FIFO is refused without a writer ever connecting (its
// reader would see a hang-up), and a device path is never opened.
TEST_F(SerialLineTest, ATraceThatIsNoRegularFileIsNeverOpened) {
  const std::string fifo = (dir / "trace.fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    LineTrace trace(fifo);
    EXPECT_FALSE(trace.enabled());
  }
  pollfd p{reader, POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 0), 0) << "a writer opened the FIFO";
  ::close(reader);
  QuietPty pty(link);
  LineTrace onDevice(::ttyname(pty.slave));
  EXPECT_FALSE(onDevice.enabled());
}

// The program's own terminal is refused as the controller's line: /dev/tty, and the terminal its
// input is on.
TEST(OwnTerminal, IsNeverTakenAsAPort) {
  const auto failure = PosixPort::open("/dev/tty");
  ASSERT_TRUE(std::holds_alternative<OpenFailure>(failure));
  EXPECT_EQ(std::get<OpenFailure>(failure).cause, OpenCause::OwnTerminal);
  // A child whose input is a pseudo-terminal refuses that terminal too.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) ::_exit(90);
    const std::string name = ::ttyname(slave);
    ::dup2(slave, STDIN_FILENO);
    const auto own = PosixPort::open(name);
    const auto* refused = std::get_if<OpenFailure>(&own);
    if (!refused || refused->cause != OpenCause::OwnTerminal) ::_exit(1);
    // Its controlling terminal too, with input, output and errors all sent elsewhere.
    if (::setsid() < 0 || ::ioctl(slave, TIOCSCTTY, 0) != 0) ::_exit(91);
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2}) ::dup2(null, fd);
    const auto controlling = PosixPort::open(name);
    const auto* refusedToo = std::get_if<OpenFailure>(&controlling);
    ::_exit(refusedToo && refusedToo->cause == OpenCause::OwnTerminal ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Another program that has the port open is named, for the message of a failed exchange; the
// program at the other end of a pseudo-terminal (the simulated controller, which keeps both ends
// open) is the peer, not another user of the port, and is not.
TEST_F(SerialLineTest, OtherProgramsThatHaveThePortOpenAreNamedButNotThePeer) {
  QuietPty pty(link);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const auto start = [&](bool peer) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (!peer) ::close(pty.master);
      const int fd = ::open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
      (void)!::write(ready[1], "x", 1);
      ::pause();
      ::_exit(fd >= 0 ? 0 : 1);
    }
    char byte = 0;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    return child;
  };
  const pid_t peer = start(true);
  const pid_t other = start(false);
  ASSERT_GT(peer, 0);
  ASSERT_GT(other, 0);
  const auto others = otherOpeners(link);
  for (pid_t child : {peer, other}) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_EQ(others.size(), 1u) << (others.empty() ? "" : others[0]);
  EXPECT_NE(others[0].find("(pid " + std::to_string(other) + ")"), std::string::npos) << others[0];
  EXPECT_TRUE(otherOpeners(link).empty());
}

// A device only its owner may open gets that said, never "join the group root"; a device its group
// may use names the group. Seen by an ordinary user, as the program runs.
TEST_F(SerialLineTest, ThePermissionHintFitsTheDevicesMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a device another user's needs root";
  QuietPty pty(link);
  const std::string device = fs::canonical(link).string();
  struct Case { mode_t mode; gid_t group; const char* hint; const char* never; };
  const Case cases[] = {
      {0600, 0, "Only its owner (root) may open it", "usermod -aG root"},
      {0660, 20, "Join the group that owns the device (dialout), e.g. sudo usermod -aG dialout", "Only its owner"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    ASSERT_EQ(::chown(device.c_str(), 0, c.group), 0);
    ASSERT_EQ(::chmod(device.c_str(), c.mode), 0);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const int status = test::runAsOrdinaryUser([&] {
      const auto opened = PosixPort::open(device);
      const auto* failure = std::get_if<OpenFailure>(&opened);
      const std::string hint = failure ? failure->hint : "opened";
      (void)!::write(pipeEnds[1], hint.data(), hint.size());
      return failure && failure->cause == OpenCause::NoPermission ? 0 : 1;
    });
    ::close(pipeEnds[1]);
    char buf[512] = {};
    (void)!::read(pipeEnds[0], buf, sizeof buf - 1);
    ::close(pipeEnds[0]);
    const std::string hint = buf;
    if (c.group == 20 && ::getgrgid(20) == nullptr) continue;
    EXPECT_EQ(status, 0) << hint;
    EXPECT_NE(hint.find(c.hint), std::string::npos) << hint;
    EXPECT_EQ(hint.find(c.never), std::string::npos) << hint;
  }
}

// A trace that cannot take what it is given changes nothing about the transfer: a pipe whose reader
// has gone (no SIGPIPE, no hang), a FIFO nobody reads (no wait at start).
TEST_F(SerialLineTest, ATraceThatCannotBeWrittenNeverChangesATransfer) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  ::close(pipeEnds[0]);
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {"/proc/self/fd/" + std::to_string(pipeEnds[1]), fifo}) {
    SCOPED_TRACE(path);
    const auto start = Clock::now();
    SerialLine line{LineTrace(path)};
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    PtyPeer peer(link);
    ASSERT_FALSE(line.lineInit().has_value());
    EXPECT_EQ(sendSettings(line, DeviceSettings{}), Outcome::Stored);
  }
  ::close(pipeEnds[1]);
}

}  // namespace
}  // namespace quintava
