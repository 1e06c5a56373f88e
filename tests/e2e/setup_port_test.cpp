// Device setup and serial port selection as a person meets them, with quintava-sim on the line.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <thread>

#include "quintava_session.h"
#include "simulator.h"

namespace quintava::e2e {
namespace {

namespace fs = std::filesystem;

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

class SetupAndPort : public ::testing::Test {
 protected:
  // A simulator behind COMn (1..4), mapped for every session started afterwards.
  Simulator& addSimulator(int n) {
    const fs::path link = dir / ("com" + std::to_string(n));
    sims_.push_back(std::make_unique<Simulator>(link, dir / ("eeprom" + std::to_string(n)), Simulator::Pace::AtOnce));
    EXPECT_TRUE(sims_.back()->up());
    env_["QUINTAVA_COM" + std::to_string(n)] = link.string();
    return *sims_.back();
  }
  std::unique_ptr<QuintavaSession> start() {
    auto q = std::make_unique<QuintavaSession>(dir.path(), env_);
    EXPECT_TRUE(q->ready()) << (**q).screen();
    return q;
  }
  std::string settingsFile() const { return readFile(dir / "quintava.stp"); }
  std::string portFile() const { return readFile(dir / "quintava.cfg"); }

  // An item of the Settings menu, chosen with the keyboard.
  static void settingsMenu(Terminal& t, bool setComPort) {
    t.pressAlt('s');
    ASSERT_TRUE(t.waitForText("Set COM port")) << t.screen();
    if (setComPort) t.press(Key::Down);
    t.press(Key::Enter);
  }
  static bool chosen(Terminal& t, const std::string& item) { return t.contains("(•) " + item); }

  TempDir dir;
  std::map<std::string, std::string> env_;
  std::vector<std::unique_ptr<Simulator>> sims_;
};

TEST_F(SetupAndPort, FirstStartWithOnePortAndNoConfigSelectsCom1WithoutADialog) {
  addSimulator(1);
  auto q = start();
  Terminal& t = **q;
  ASSERT_TRUE(t.waitForText("QUINTAVA.CFG not found !")) << t.screen();
  EXPECT_TRUE(t.contains("Set COM port !"));
  EXPECT_TRUE(t.contains("Error"));
  t.press(Key::Enter);
  ASSERT_TRUE(t.waitForNoText("QUINTAVA.CFG not found !")) << t.screen();
  t.settle();
  EXPECT_FALSE(t.contains("Serialport")) << t.screen();
  EXPECT_EQ(portFile(), "Serialport: COM1");
  EXPECT_EQ(t.find("COM1"), std::make_optional(std::make_pair(74, 22))) << t.screen();
}

// A mapped port whose device is missing stays chosen: its file is kept, and the message says which
// device is missing and how to map one.
TEST_F(SetupAndPort, AMappedPortWhoseDeviceIsMissingKeepsItsPlace) {
  const fs::path missing = dir / "ttyUSB9";
  env_["QUINTAVA_COM1"] = missing.string();
  writeFile(dir / "quintava.cfg", "Serialport: COM1");
  auto q = start();
  Terminal& t = **q;
  ASSERT_TRUE(t.waitForText("COM1: " + missing.string() + " is missing.")) << t.screen();
  EXPECT_TRUE(t.contains("QUINTAVA_COM1=DEVICE")) << t.screen();
  EXPECT_FALSE(t.contains("Incorrect COM port")) << t.screen();
  t.press(Key::Enter);
  ASSERT_TRUE(t.waitForNoText("is missing.")) << t.screen();
  t.settle();
  EXPECT_FALSE(t.contains("Serialport")) << "no port dialog\n" << t.screen();
  EXPECT_EQ(portFile(), "Serialport: COM1");
  EXPECT_TRUE(t.contains("COM1"));
}

TEST_F(SetupAndPort, TwoPortsAndAFileForCom3AsksAgainPresetOnCom3) {
  addSimulator(1);
  addSimulator(2);
  writeFile(dir / "quintava.cfg", "Serialport: COM3");
  auto q = start();
  Terminal& t = **q;
  ASSERT_TRUE(t.waitForText("Incorrect COM port in QUINTAVA.CFG !")) << t.screen();
  EXPECT_TRUE(t.contains("Set the correct COM port !"));
  t.press(Key::Enter);
  ASSERT_TRUE(t.waitForText("Ports:")) << t.screen();
  EXPECT_TRUE(t.contains("Serialport"));
  EXPECT_TRUE(chosen(t, "COM 3")) << t.screen();
  EXPECT_FALSE(chosen(t, "COM 1")) << t.screen();
  // Taken unchanged: COM3 stays, is shown and saved, though it is not there.
  t.press(Key::Enter);
  ASSERT_TRUE(t.waitForNoText("Ports:")) << t.screen();
  EXPECT_TRUE(t.waitForText("COM3")) << t.screen();
  EXPECT_EQ(portFile(), "Serialport: COM3");
}

TEST_F(SetupAndPort, SetupStoresTheChoicesSendsThemAndShowsThemAfterARestart) {
  Simulator& sim = addSimulator(1);
  writeFile(dir / "quintava.cfg", "Serialport: COM1");
  {
    auto q = start();
    Terminal& t = **q;
    settingsMenu(t, false);
    ASSERT_TRUE(t.waitForText("Mode:")) << t.screen();
    EXPECT_TRUE(chosen(t, "Internal clock (Start mode)")) << t.screen();  // no settings file yet
    t.press(Key::Enter);
    ASSERT_TRUE(t.waitForText("Periodicity:")) << t.screen();
    for (const char* item : {"Power on", "Repeat", "Normal", "Last state"}) EXPECT_TRUE(chosen(t, item)) << item;
    // Button, one time, (normal), clear: each group is one Tab stop, Space picks the focused item.
    for (const Key k : {Key::Down, Key::Space, Key::Tab, Key::Down, Key::Space, Key::Tab, Key::Tab, Key::Down,
                        Key::Space}) {
      t.press(k);
      t.settle(50ms);
    }
    EXPECT_TRUE(chosen(t, "Clear")) << t.screen();
    t.press(Key::Enter);
    ASSERT_TRUE(t.waitForText("Download OK.")) << t.screen();
    EXPECT_TRUE(t.contains("Confirm"));
    EXPECT_EQ(settingsFile(), bytes({0x00, 0x01, 0x01, 0x00, 0x01}));
    EXPECT_EQ(sim.storedSettings(), 0x0B);
    t.press(Key::Enter);
    ASSERT_TRUE(t.waitForNoText("Download OK."));
    t.pressF(10);
    ASSERT_EQ(t.waitForExit(), 0);
  }
  auto q = start();
  Terminal& t = **q;
  settingsMenu(t, false);
  ASSERT_TRUE(t.waitForText("Mode:")) << t.screen();
  EXPECT_TRUE(chosen(t, "Internal clock (Start mode)")) << t.screen();
  t.press(Key::Enter);
  ASSERT_TRUE(t.waitForText("Periodicity:")) << t.screen();
  for (const char* item : {"Button", "One time", "Normal", "Clear"}) EXPECT_TRUE(chosen(t, item)) << item << "\n" << t.screen();
}

// The other paths of the Setup command, from a settings file that differs in every setting that
// the path may not change.
TEST_F(SetupAndPort, EveryOtherPathChangesSavesAndSendsOnlyWhatItMay) {
  struct Case {
    const char* name;
    std::string before;
    std::vector<Key> firstDialog;   // ends with the key that closes it
    std::vector<Key> secondDialog;  // empty: the options dialog must not appear
    std::optional<std::string> after;  // nothing: the file stays as it was
    std::optional<int> sent;           // nothing: the controller hears nothing
    std::vector<const char*> unchosen;  // items of the options dialog that must show as not chosen
  };
  const Case cases[] = {
      {"cancel", bytes({1, 1, 0, 1, 0}), {Key::Escape}, {}, std::nullopt, std::nullopt, {}},
      {"external", bytes({0, 1, 1, 0, 1}), {Key::Down, Key::Space, Key::Enter}, {}, bytes({1, 1, 1, 0, 1}), 0x1B, {}},
      {"options cancelled", bytes({1, 1, 0, 1, 0}), {Key::Up, Key::Space, Key::Enter},
       {Key::Space, Key::Escape}, bytes({0, 1, 0, 1, 0}), 0x05, {}},
      // A one-byte file leaves -1 in four settings: no item shows as chosen, O~K~ keeps them, and
      // they go out as they are (0x00 + -8 - 4 - 2 - 1, low byte).
      {"short file", bytes({0}), {Key::Enter}, {Key::Enter}, bytes({0, 0xFF, 0xFF, 0xFF, 0xFF}), 0xF1,
       {"Power on", "Button", "Repeat", "One time", "Normal", "Fast", "Last state", "Clear"}},
  };
  writeFile(dir / "quintava.cfg", "Serialport: COM1");
  Simulator& sim = addSimulator(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir / "quintava.stp", c.before);
    fs::remove(dir / "eeprom1");
    auto q = start();
    Terminal& t = **q;
    settingsMenu(t, false);
    ASSERT_TRUE(t.waitForText("Mode:")) << t.screen();
    for (Key k : c.firstDialog) {
      t.press(k);
      t.settle(50ms);
    }
    ASSERT_TRUE(t.waitForNoText("Mode:")) << t.screen();
    if (c.secondDialog.empty()) {
      EXPECT_TRUE(t.staysWithout("Periodicity:", 1s)) << t.screen();
    } else {
      ASSERT_TRUE(t.waitForText("Periodicity:")) << t.screen();
      for (const char* item : c.unchosen) EXPECT_TRUE(t.contains("( ) " + std::string(item))) << item << "\n" << t.screen();
      for (Key k : c.secondDialog) {
        t.press(k);
        t.settle(50ms);
      }
    }
    if (c.sent) {
      ASSERT_TRUE(t.waitForText("Download OK.")) << t.screen();
      EXPECT_EQ(sim.storedSettings(), c.sent);
    } else {
      EXPECT_TRUE(t.staysWithout("Download OK.", 1s)) << t.screen();
      EXPECT_EQ(sim.storedSettings(), std::nullopt);
    }
    EXPECT_EQ(settingsFile(), c.after.value_or(c.before));
  }
}

TEST_F(SetupAndPort, SetComPortMovesTheLineToTheOtherSimulatorAtOnce) {
  Simulator& first = addSimulator(1);
  Simulator& second = addSimulator(2);
  writeFile(dir / "quintava.cfg", "Serialport: COM1");
  auto q = start();
  Terminal& t = **q;
  ASSERT_TRUE(t.waitForText("COM1"));
  // The label is in the first paint and the port is opened just after it: wait for the device
  // among the program's descriptors, which (unlike trying its lock) cannot get in its way.
  const auto holds = [&](const char* name) {
    const auto device = std::filesystem::canonical(dir / name);
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(t.pid()) + "/fd", error))
      if (std::filesystem::read_symlink(fd.path(), error) == device) return true;
    return false;
  };
  ASSERT_TRUE(t.waitFor([&] { return holds("com1"); }, 5s)) << t.screen();
  // While quintava holds COM1 nobody else can take it.
  const auto lockable = [&](const char* name) {
    const int fd = ::open((dir / name).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const bool ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) ::close(fd);
    return ok;
  };
  EXPECT_FALSE(lockable("com1"));

  settingsMenu(t, true);
  ASSERT_TRUE(t.waitForText("Ports:")) << t.screen();
  EXPECT_TRUE(chosen(t, "COM 1")) << t.screen();
  t.press(Key::Down);
  t.press(Key::Space);
  t.settle(50ms);
  t.press(Key::Enter);
  ASSERT_TRUE(t.waitForNoText("Ports:")) << t.screen();
  EXPECT_TRUE(t.waitForText("COM2")) << t.screen();
  EXPECT_EQ(portFile(), "Serialport: COM2");
  EXPECT_TRUE(lockable("com1"));   // the old line was let go
  EXPECT_FALSE(lockable("com2"));  // and the new one taken before any transaction

  t.pressAlt('c');
  ASSERT_TRUE(t.waitForText("Write data to device")) << t.screen();
  ASSERT_TRUE(t.clickText("Write data to device"));
  ASSERT_TRUE(t.waitForText("Download data to device")) << t.screen();
  t.press(Key::Enter);
  ASSERT_TRUE(t.waitForText("Download OK.")) << t.screen();
  EXPECT_EQ(second.storedSettings(), 0x00);
  EXPECT_EQ(first.storedSettings(), std::nullopt);
  t.press(Key::Enter);
  ASSERT_TRUE(t.waitForNoText("Download OK."));

  // Esc keeps the port, and the label and the file are put there again.
  fs::remove(dir / "quintava.cfg");
  settingsMenu(t, true);
  ASSERT_TRUE(t.waitForText("Ports:")) << t.screen();
  EXPECT_TRUE(chosen(t, "COM 2")) << t.screen();
  t.press(Key::Escape);
  ASSERT_TRUE(t.waitForNoText("Ports:")) << t.screen();
  EXPECT_TRUE(t.waitFor([&] { return portFile() == "Serialport: COM2"; }));
  EXPECT_TRUE(t.contains("COM2"));
}

TEST_F(SetupAndPort, AnotherPortThatCannotBeOpenedIsReportedWithDeviceCauseAndHint) {
  addSimulator(1);
  addSimulator(3);
  const fs::path missing = dir / "unplugged";
  env_["QUINTAVA_COM2"] = missing.string();
  writeFile(dir / "quintava.cfg", "Serialport: COM1");
  auto q = start();
  Terminal& t = **q;
  settingsMenu(t, true);
  ASSERT_TRUE(t.waitForText("Ports:")) << t.screen();  // three rows: the count is the highest port present
  t.press(Key::Down);
  t.press(Key::Space);
  t.settle(50ms);
  t.press(Key::Enter);
  ASSERT_TRUE(t.waitForText("Cannot open " + missing.string())) << t.screen();
  EXPECT_TRUE(t.contains("QUINTAVA_COM")) << t.screen();
  EXPECT_TRUE(t.contains("Error"));
  t.press(Key::Enter);
  ASSERT_TRUE(t.waitForNoText("Cannot open")) << t.screen();
  EXPECT_TRUE(t.contains("COM2"));
  EXPECT_EQ(portFile(), "Serialport: COM2");
}

}  // namespace
}  // namespace quintava::e2e
