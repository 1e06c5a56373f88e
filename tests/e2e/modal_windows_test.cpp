// Whatever holds the keys is on the screen: a message longer than the screen is wrapped into a box
// that fits, and a window that opens while the terminal is being resized is drawn when it opens.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <thread>
#include <tuple>

#include "editor_screen.h"
#include "quintava_session.h"
#include "simulator.h"
#include "spare_pty.h"

namespace quintava::e2e {
namespace {

namespace fs = std::filesystem;

// The text without its blanks: a line wrapped at a blank loses that blank, one broken at '/' or
// inside a word loses nothing.
std::string squeezed(const std::string& text) {
  std::string out;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

// What the message box shows between its frame's sides, from below its title to its button,
// blanks left out; empty when no whole box is on the screen.
std::string boxText(Terminal& t) {
  const auto title = t.find(" Error ");
  const auto button = t.find(" OK ");
  if (!title || !button || button->second <= title->second) return {};
  std::string text;
  for (int y = title->second + 1; y < button->second; ++y) {
    const std::string row = t.row(y);
    const auto left = row.find("│");
    const auto right = row.rfind("│");
    if (left == std::string::npos || right == left) {
      if (y == title->second + 1) continue;  // the frame's top
      return {};
    }
    text += squeezed(row.substr(left + std::string("│").size(), right - left - std::string("│").size()));
  }
  return text;
}

// Programs that hold a line open beside quintava: `sleep` with the line on an inherited descriptor.
class LineHolders {
 public:
  LineHolders(const std::string& line, int count) {
    for (int i = 0; i < count; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        const int fd = ::open(line.c_str(), O_RDWR | O_NOCTTY);
        if (fd < 0) ::_exit(127);
        ::execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
        ::_exit(127);
      }
      pids_.push_back(pid);
    }
  }
  ~LineHolders() {
    for (pid_t pid : pids_) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
  LineHolders(const LineHolders&) = delete;
  LineHolders& operator=(const LineHolders&) = delete;
  const std::vector<pid_t>& pids() const { return pids_; }

 private:
  std::vector<pid_t> pids_;
};

// Connect -> "Write data to device", confirmed: on a line where nothing answers the box comes after
// the wait for a reply.
void writeToDevice(Terminal& t) {
  t.pressAlt('c');
  ASSERT_TRUE(t.waitForText("Write data to device")) << t.screen();
  t.press(Key::Enter);
  ASSERT_TRUE(t.waitForText("Download data to device")) << t.screen();
  t.press(Key::Enter);
}

enum class Message { MissingDevice, GoneDevice, LongFileName, FiveProgramsOnThePort };

struct ScreenSize {
  int columns, rows;
};

const char* const kById = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";

class LongMessages : public ::testing::TestWithParam<std::tuple<Message, ScreenSize>> {
 protected:
  TempDir dir;
};

TEST_P(LongMessages, AreWrappedToTheScreenWholeAndOneEscClosesThem) {
  const auto [message, size] = GetParam();
  writeFile(dir / "quintava.cfg", "Serialport: COM1");
  SparePty spare;
  ASSERT_TRUE(spare.ok());
  Launch l;
  l.program = quintavaBinary();
  l.workDir = dir.path();
  l.columns = size.columns;
  l.rows = size.rows;
  l.env["QUINTAVA_COM1"] = spare.path();
  std::vector<std::string> expected;
  std::unique_ptr<Simulator> sim;
  std::unique_ptr<LineHolders> holders;
  const fs::path gone = dir / "links-to-the-usb-serial-adapters" / "the-step-controller-in-the-cellar-port0";
  const std::string longName =
      "the-traffic-lights-at-the-north-gate-of-the-old-market-square-with-night-mode-and-the-crossing.dat";
  switch (message) {
    case Message::MissingDevice:  // named at start-up
      l.env["QUINTAVA_COM1"] = kById;
      expected = {std::string("COM1: ") + kById + " is missing."};
      break;
    case Message::GoneDevice:
      fs::create_directories(gone.parent_path());
      sim = std::make_unique<Simulator>(gone, dir / "eeprom");
      ASSERT_TRUE(sim->up());
      l.env["QUINTAVA_COM1"] = gone.string();
      expected = {"Communication error !", "Cannot open " + gone.string()};
      break;
    case Message::LongFileName:  // a program file named on the command line that is not there
      l.args = {longName};
      expected = {"Load error !", longName + ":"};
      break;
    case Message::FiveProgramsOnThePort:
      holders = std::make_unique<LineHolders>(spare.path(), 5);
      expected = {"Communication error !", "The port is also open in"};
      for (pid_t pid : holders->pids()) expected.push_back("sleep (pid " + std::to_string(pid) + ")");
      break;
  }
  Terminal t(l);
  if (message == Message::GoneDevice || message == Message::FiveProgramsOnThePort) {
    ASSERT_TRUE(t.waitFor([&] { return t.contains("Settings") && t.contains("COM1"); }, 10s)) << t.screen();
    if (sim) sim->stop();
    writeToDevice(t);
  }
  ASSERT_TRUE(t.waitFor([&] { return boxText(t).find(squeezed(expected.front())) != std::string::npos; }, 10s))
      << "no whole box with \"" << expected.front() << "\"\n" << t.screen();
  t.settle();
  for (const std::string& line : expected)
    EXPECT_NE(boxText(t).find(squeezed(line)), std::string::npos) << "\"" << line << "\" is not whole\n" << t.screen();
  t.press(Key::Escape);
  ASSERT_TRUE(t.waitFor([&] { return boxText(t).empty(); })) << t.screen();
  t.pressF(4);
  EXPECT_TRUE(t.waitForText("Step 1")) << "F4 after one Esc\n" << t.screen();
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Message, ScreenSize>>& info) {
  static const char* const names[] = {"MissingDevice", "GoneDevice", "LongFileName", "FiveProgramsOnThePort"};
  const ScreenSize size = std::get<1>(info.param);
  return std::string(names[static_cast<int>(std::get<0>(info.param))]) + "At" + std::to_string(size.columns) + "x" +
         std::to_string(size.rows);
}

INSTANTIATE_TEST_SUITE_P(AtTwoSizes, LongMessages,
                         ::testing::Combine(::testing::Values(Message::MissingDevice, Message::GoneDevice,
                                                              Message::LongFileName, Message::FiveProgramsOnThePort),
                                            ::testing::Values(ScreenSize{80, 25}, ScreenSize{70, 20})),
                         caseName);

// The terminal goes to 100x30 and back to 80x25 within 0.1 s, as a window resized and back.
void resizeAndBack(Terminal& t) {
  t.resize(100, 30);
  std::this_thread::sleep_for(100ms);
  t.resize(80, 25);
}

// Longer than an opening takes, shorter than the program's longest idle wait (5 s): a window that
// is left undrawn until that wait ends is seen as not drawn.
constexpr auto kDrawnAtOnce = 3s;

// Each modal window opened while resizes are being followed: its text is on the screen with no key
// after the one that opened it. The editor and the message box open at the end of a transfer during
// which the terminal was resized; the others open on a key sent amid the resizes.
TEST(ModalWindows, AWindowOpenedDuringResizesIsDrawnWhenItOpens) {
  TempDir dir;
  preparePort(dir.path());
  const fs::path link = dir / "com1";
  std::string eeprom{'\0', '\3'};
  for (int i = 0; i < 50; ++i) eeprom += {'\5', '\52'};
  writeFile(dir / "eeprom", eeprom);
  // Slow enough that two resizes fit inside a read; the last read ends with a wrong sum.
  auto sim = std::make_unique<Simulator>(link, dir / "eeprom", Simulator::Pace::Wire,
                                         std::vector<std::string>{"--dribble", "12"});
  QuintavaSession q(dir.path(), {{"QUINTAVA_COM1", link.string()}});
  ASSERT_TRUE(q.ready()) << q->screen();
  const auto readFromDevice = [&] {
    q->pressAlt('c');
    ASSERT_TRUE(q->waitForText("Read data from device")) << q->screen();
    q->press(Key::Down);
    q->press(Key::Enter);
    ASSERT_TRUE(q->waitForText("Read data from device")) << q->screen();
    q->press(Key::Enter);
    ASSERT_TRUE(q->waitForText("WAIT")) << q->screen();
    resizeAndBack(*q);
  };

  // The desktop behind the window too: the terminal is back at the size the program last drew.
  const auto desktopDrawn = [&] { return q->row(1).find("▒▒▒▒▒▒▒▒▒▒") == 0; };
  readFromDevice();
  EXPECT_TRUE(q->waitForText("Step 1", kDrawnAtOnce)) << "the editor after a read\n" << q->screen();
  EXPECT_TRUE(q->waitFor(desktopDrawn, kDrawnAtOnce)) << "the desktop behind the editor\n" << q->screen();
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForNoText("Step 1", 6s)) << q->screen();

  sim = std::make_unique<Simulator>(link, dir / "eeprom", Simulator::Pace::Wire,
                                    std::vector<std::string>{"--dribble", "12", "--bad-stream-sum"});
  readFromDevice();
  EXPECT_TRUE(q->waitForText("Checksum error !", kDrawnAtOnce)) << "the message after a read\n" << q->screen();
  EXPECT_TRUE(q->waitFor(desktopDrawn, kDrawnAtOnce)) << "the desktop behind the message\n" << q->screen();
  q->press(Key::Escape);
  ASSERT_TRUE(q->waitForNoText("Checksum error !", 6s)) << q->screen();

  struct Opening {
    const char* window;
    int functionKey;
    const char* text;
  };
  for (const Opening& o : {Opening{"the Load dialog", 3, "Filename:"}, Opening{"help", 1, " Quintava help"},
                           Opening{"the overview", 5, "Program overview"}}) {
    q->resize(100, 30);
    q->burst({fkey(o.functionKey)});
    q->resize(80, 25);
    EXPECT_TRUE(q->waitForText(o.text, kDrawnAtOnce)) << o.window << "\n" << q->screen();
    q->press(Key::Escape);
    ASSERT_TRUE(q->waitForNoText(o.text, 6s)) << o.window << "\n" << q->screen();
  }
}

}  // namespace
}  // namespace quintava::e2e
