// quintava-cli write --backup DIR against simulated controllers: what a controller held is kept
// before it is overwritten, and the line says which steps the write changed.
#include <nlohmann/json.hpp>

#include "cli_run.h"

namespace quintava::e2e {
namespace {

namespace fs = std::filesystem;

// The EEPROM after a download of programFile(length, mask3): settings, length, then mask and delay.
std::string eepromOf(int length, int mask3) {
  std::string e{'\0', static_cast<char>(length)};
  for (int i = 0; i < 50; ++i)
    e += {static_cast<char>(i == 0 ? 5 : i == 2 ? mask3 : i == 6 ? 2 : 0), static_cast<char>(i == 0 ? 42 : i == 6 ? 5 : 1)};
  return e;
}

std::vector<fs::path> filesIn(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

class CliBackup : public CliFixture {
 protected:
  void SetUp() override {
    fs::create_directory(dir / "bak");
    writeFile(dir / "prog.dat", programFile(9, 200));
  }
};

TEST_F(CliBackup, KeepsWhatTheControllerHeldAndSaysWhichStepsChanged) {
  writeFile(dir / "c1.eeprom", eepromOf(12, 0));
  controller("c1");
  const CliRun first = cli("write prog.dat --backup bak " + port("c1"));
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find(": written and verified, 9 steps, fingerprint "), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("; step 3 changed (length and settings cannot be read back to compare); backup bak/c1-"),
            std::string::npos) << first.out;

  // Again, within the same second or not: a backup of its own, which holds what the first write left.
  const auto again = jsonLines(cli("write prog.dat --json --backup bak " + port("c1")).out);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0]["status"], 0);
  EXPECT_EQ(again[0]["changed_steps"], nlohmann::json::array());
  EXPECT_NE(again[0]["message"].get<std::string>().find("; no step changed (length and settings"), std::string::npos);

  const auto kept = filesIn(dir / "bak");
  ASSERT_EQ(kept.size(), 2u);
  // Every step as the controller held it, with the 50 steps it gives back as the length.
  EXPECT_EQ(readFile(kept[0]), programFile(50, 0));
  EXPECT_EQ(readFile(kept[1]), programFile(50, 200));
  EXPECT_EQ(again[0]["backup"], "bak/" + kept[1].filename().string());
  EXPECT_EQ(kept[0].filename().string().rfind("c1-", 0), 0u);
  stopControllers();
  EXPECT_EQ(eeprom("c1"), eepromOf(9, 200));
}

// A backup that cannot be made stops the port before a byte of the program is sent.
TEST_F(CliBackup, WithoutABackupNothingIsWritten) {
  controller("sum", {"--bad-stream-sum"});  // every read fails; a download would not
  writeFile(dir / "ok.eeprom", eepromOf(12, 0));
  controller("ok");
  writeFile(dir / "file", "");
  const struct {
    std::string args;
    int status;
    std::string said;
  } cases[] = {
      {"write prog.dat --backup missing " + port("ok"), 2,
       "quintava-cli: the backup folder missing: No such file or directory; nothing sent"},
      {"write prog.dat --backup file " + port("ok"), 2, "quintava-cli: the backup folder file is no folder; nothing sent"},
      {"write prog.dat --backup bak " + port("sum"), 6, ": no backup, nothing written: Checksum error !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const CliRun r = cli(c.args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
  EXPECT_TRUE(filesIn(dir / "bak").empty());
  stopControllers();
  EXPECT_EQ(eeprom("sum"), "");
  EXPECT_EQ(eeprom("ok"), eepromOf(12, 0));
}

}  // namespace
}  // namespace quintava::e2e
