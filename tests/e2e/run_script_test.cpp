// What a newcomer meets after ./run: the simulated controller on COM1 and the program's own main
// screen first, not the port question; a quintava.cfg of the user's own is left as it is.
#include "quintava_session.h"

namespace quintava::e2e {
namespace {

TEST(RunScript, StartsOnTheMainScreenWithCom1SettledAndKeepsTheUsersOwnPortFile) {
  const struct {
    const char* name;
    const char* before;  // the folder's quintava.cfg, none when null
    const char* after;
  } cases[] = {
      {"a fresh folder", nullptr, "Serialport: COM1"},  // what the program writes for COM1
      {"the user's own file", "Serialport: COM1\n", "Serialport: COM1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The built programs under a build folder of the test's own, so that the simulator's log and
    // EEPROM land there and not in the real build folder.
    TempDir build, dir;
    std::filesystem::create_directories(build / "src/app");
    std::filesystem::create_directories(build / "sim");
    std::filesystem::create_symlink(quintavaBinary(), build / "src/app/quintava");
    std::filesystem::create_symlink(simulatorBinary(), build / "sim/quintava-sim");
    if (c.before) writeFile(dir / "quintava.cfg", c.before);

    Launch launch;
    launch.program = std::string(QUINTAVA_SOURCE_DIR) + "/scripts/run-built";
    launch.workDir = dir.path();
    launch.env = {{"QUINTAVA_BUILD_DIR", build.path().string()}, {"TMPDIR", build.path().string()}};
    Terminal t(launch);
    ASSERT_TRUE(t.waitFor([&] { return t.contains("F10-Quit") && t.contains("COM1"); }, 10s)) << t.screen();
    t.settle();
    EXPECT_FALSE(t.contains("not found")) << t.screen();
    EXPECT_FALSE(t.contains("Error")) << t.screen();
    // The port is the simulated controller: a download is stored.
    t.pressAlt('c');
    ASSERT_TRUE(t.waitForText("Write data to device")) << t.screen();
    t.press(Key::Enter);
    ASSERT_TRUE(t.waitForText("Download data to device")) << t.screen();
    t.press(Key::Enter);
    EXPECT_TRUE(t.waitForText("Download OK.", 10s)) << t.screen();
    t.press(Key::Enter);
    ASSERT_TRUE(t.waitForNoText("Download OK.")) << t.screen();
    t.pressF(10);
    EXPECT_EQ(t.waitForExit(5s), 0);
    EXPECT_EQ(readFile(dir / "quintava.cfg"), c.after);
  }
}

}  // namespace
}  // namespace quintava::e2e
