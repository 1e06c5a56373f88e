// Writing to and reading from the controller, with quintava-sim at the other end of the line.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "editor_screen.h"
#include "quintava_session.h"
#include "simulator.h"

namespace quintava::e2e {
namespace {

std::string eepromBytes(std::uint8_t settings, std::uint8_t length, std::uint8_t firstMask,
                        std::uint8_t firstDelay) {
  std::string bytes{static_cast<char>(settings), static_cast<char>(length)};
  for (int i = 0; i < 50; ++i) bytes += {i == 0 ? static_cast<char>(firstMask) : '\0', i == 0 ? static_cast<char>(firstDelay) : '\1'};
  return bytes;
}

class DeviceFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir / "quintava.cfg", "Serialport: COM1");
  }
  std::unique_ptr<QuintavaSession> start() {
    auto q = std::make_unique<QuintavaSession>(
        dir.path(), std::map<std::string, std::string>{{"QUINTAVA_COM1", link.string()}});
    EXPECT_TRUE(q->ready()) << (**q).screen();
    return q;
  }
  // Connect menu, then the item, then the confirmation dialog's first button with Enter. The items
  // are chosen with the keyboard: the first is highlighted when the menu opens.
  void choose(QuintavaSession& q, const std::string& item, const std::string& dialogTitle) {
    q->pressAlt('c');
    ASSERT_TRUE(q->waitForText(item)) << q->screen();
    if (item != "Write data to device") q->press(Key::Down);
    q->press(Key::Enter);
    ASSERT_TRUE(q->waitForText(dialogTitle)) << q->screen();
    q->press(Key::Enter);
  }
  TempDir dir;
  const std::filesystem::path link = dir / "com1";
  const std::filesystem::path eeprom = dir / "controller.eeprom";
};

TEST_F(DeviceFlow, WriteShowsTheWaitBoxThenDownloadOkAndTheControllerHoldsTheProgram) {
  writeFile(eeprom, eepromBytes(0x1F, 9, 0xAA, 42));
  Simulator sim(link, eeprom);
  ASSERT_TRUE(sim.up());
  auto q = start();
  choose(*q, "Write data to device", "Download data to device");
  EXPECT_TRUE((*q)->waitForText("Serial communication...")) << (*q)->screen();
  EXPECT_TRUE((*q)->waitFor([&] { return (*q)->contains("Download OK.") && !(*q)->contains("WAIT"); }))
      << (*q)->screen();
  EXPECT_TRUE((*q)->contains("Confirm"));
  // The start-up program with the default settings: every mask 0, every delay 1, length 1.
  EXPECT_EQ(readFile(eeprom), eepromBytes(0x00, 1, 0x00, 1));
  (*q)->press(Key::Enter);
  EXPECT_TRUE((*q)->waitForNoText("Download OK."));
}

TEST_F(DeviceFlow, ReadOpensTheEditorOnStepOneWithWhatTheControllerHolds) {
  writeFile(eeprom, eepromBytes(0x00, 3, 0x05, 42));
  Simulator sim(link, eeprom);
  auto q = start();
  choose(*q, "Read data from device", "Read data from device");
  ASSERT_TRUE((*q)->waitForText("Step 1")) << (*q)->screen();
  EXPECT_TRUE((*q)->contains("Program"));
  EXPECT_TRUE((*q)->contains("42")) << (*q)->screen();
  EXPECT_FALSE((*q)->contains("WAIT"));
  EXPECT_FALSE((*q)->contains("Download OK."));
  // The status line of the step editor, as after F4: F1 and Esc, not the main screen's F-keys.
  EXPECT_TRUE((*q)->contains("Esc-Close")) << (*q)->row(24);
  EXPECT_FALSE((*q)->contains("F10-Quit")) << (*q)->row(24);
}

// Unplugged in the middle of a download: the message says that the device went away and that the
// controller may hold part of the program, not that a sum differed.
TEST_F(DeviceFlow, AControllerThatGoesAwayMidTransferIsNamedSo) {
  auto sim = std::make_unique<Simulator>(link, eeprom, Simulator::Pace::Wire, std::vector<std::string>{"--dribble", "150"});
  auto q = start();
  choose(*q, "Write data to device", "Download data to device");
  ASSERT_TRUE((*q)->waitForText("WAIT", 5s)) << (*q)->screen();
  sim->stop();
  ASSERT_TRUE((*q)->waitFor([&] { return (*q)->contains("error !"); }, 8s)) << (*q)->screen();
  EXPECT_TRUE((*q)->contains("The device went away")) << (*q)->screen();
  EXPECT_TRUE((*q)->contains("The controller may hold a partial program: write it again.")) << (*q)->screen();
  EXPECT_FALSE((*q)->contains("Checksum error")) << (*q)->screen();
}

// A hang-up or SIGTERM while a controller dribbles its replies: the transfer stops at once and the
// program ends within a fraction of a second, not when the transfer's own deadline runs out (2.7 s);
// the edits are kept and the words say what the stopped write left on the controller.
TEST_F(DeviceFlow, ASignalMidWriteStopsTheTransferAndEndsAtOnce) {
  for (const int signo : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sigabbrev_np(signo));
    std::filesystem::remove(dir / "quintava-unsaved.dat");
    Simulator sim(link, eeprom, Simulator::Pace::Wire, {"--dribble", "400"});
    auto q = start();
    editStepOne(**q);
    choose(*q, "Write data to device", "Download data to device");
    ASSERT_TRUE((*q)->waitForText("WAIT", 5s)) << (*q)->screen();
    const auto sent = std::chrono::steady_clock::now();
    ::kill((*q)->pid(), signo);
    EXPECT_EQ((*q)->waitForExit(5s), 128 + signo) << (*q)->screen();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    EXPECT_LT(took.count(), 1500) << "the signal waited for the transfer";
    EXPECT_TRUE((*q)->cookedWithEcho());
    EXPECT_TRUE((*q)->contains("quintava: unsaved edits written to quintava-unsaved.dat")) << (*q)->screen();
    EXPECT_TRUE((*q)->contains("the controller may hold a partial program")) << (*q)->screen();
  }
}

TEST_F(DeviceFlow, StoppedSimulatorIsACommunicationErrorAndARestartedOneWorks) {
  auto sim = std::make_unique<Simulator>(link, eeprom);
  auto q = start();
  sim->stop();
  choose(*q, "Write data to device", "Download data to device");
  ASSERT_TRUE((*q)->waitForText("Communication error !", 8s)) << (*q)->screen();
  EXPECT_TRUE((*q)->contains("Check the connect !"));
  EXPECT_FALSE((*q)->contains("WAIT"));
  // In the same box, why: the device behind COM1 is gone, and how to map another.
  EXPECT_TRUE((*q)->contains("Cannot open " + link.string())) << (*q)->screen();
  EXPECT_TRUE((*q)->contains("QUINTAVA_COM"));
  (*q)->press(Key::Enter);
  ASSERT_TRUE((*q)->waitForNoText("Communication error !"));
  EXPECT_TRUE((*q)->staysWithout("Cannot open", 500ms)) << "a second box\n" << (*q)->screen();
  (*q)->settle();

  sim = std::make_unique<Simulator>(link, eeprom);
  choose(*q, "Write data to device", "Download data to device");
  EXPECT_TRUE((*q)->waitForText("Download OK.")) << (*q)->screen();
}

TEST_F(DeviceFlow, EscapeClosesTheConfirmationWithoutATransfer) {
  writeFile(eeprom, eepromBytes(0x1F, 9, 0xAA, 42));
  Simulator sim(link, eeprom);
  auto q = start();
  (*q)->pressAlt('c');
  ASSERT_TRUE((*q)->waitForText("Write data to device"));
  ASSERT_TRUE((*q)->clickText("Write data to device"));
  ASSERT_TRUE((*q)->waitForText("Download data to device"));
  (*q)->press(Key::Escape);
  EXPECT_TRUE((*q)->waitForNoText("Download data to device"));
  (*q)->settle();
  EXPECT_FALSE((*q)->contains("Serial communication"));
  EXPECT_EQ(readFile(eeprom), eepromBytes(0x1F, 9, 0xAA, 42));
}

}  // namespace
}  // namespace quintava::e2e
