/*
 * Feeds job texts to parseStationJob and compares the StationJob or the error message that comes
 * back. The path passed with the text does two things: its folder is put before relative file
 * names, and it opens the error messages. readStationJob is tried on real files in a temporary
 * directory, where it has to refuse a missing file and a FIFO, and resolve names against the
 * folder of the file it read. Both return a variant, so a test asserts which alternative is held
 * before taking it out.
 */
#include "station/station_job.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/scratch.h"

namespace quintava {
namespace {

// The log is the one file name given as an absolute path; program, settings and backup are
// relative, so one job shows both ways of resolving a name. The third port has colons and dots of
// its own and must come through unchanged.
const char kWholeJob[] = R"(program = "valve-7.dat"
fingerprint = "1a2b3c4d"
settings = "valve-7.stp"
ports = ["usb:A50285BI", "usb:A50285BJ", "path:pci-0000:00:14.0-usb-0:2.3:1.0-port0"]
log = "/var/log/quintava/line-3.jsonl"
retries = 2
unit = "scan"
backup = "backups"
operator = "ask"
)";

TEST(StationJob, AWholeJobIsReadWithNamesFromItsFolder) {
  const auto read = parseStationJob(kWholeJob, "/srv/line/line-3.toml");
  // The text after << is evaluated only when the assertion fails, so std::get on the error does
  // not throw while a job is held.
  ASSERT_TRUE(std::holds_alternative<StationJob>(read)) << std::get<StationJobError>(read).message;
  const StationJob& job = std::get<StationJob>(read);
  EXPECT_EQ(job.program, "/srv/line/valve-7.dat");
  EXPECT_EQ(job.fingerprint, 0x1A2B3C4Du);
  EXPECT_EQ(job.settings, "/srv/line/valve-7.stp");
  EXPECT_EQ(job.ports, (std::vector<std::string>{"usb:A50285BI", "usb:A50285BJ",
                                                 "path:pci-0000:00:14.0-usb-0:2.3:1.0-port0"}));
  EXPECT_EQ(job.log, "/var/log/quintava/line-3.jsonl");
  EXPECT_EQ(job.retries, 2);
  EXPECT_EQ(job.unit, UnitSerials::Scan);
  EXPECT_EQ(job.backup, "/srv/line/backups");
  EXPECT_EQ(job.operatorKind, OperatorName::Ask);
}

TEST(StationJob, TheLeastJobTakesTheDefaults) {
  // A bare file name has no folder to add, so program stays "p.dat".
  const auto read = parseStationJob("program = \"p.dat\"\nfingerprint = \"7EDBF7CD\"\nports = [\"COM1\"]\nlog = \"l\"\n",
                                    "job.toml");
  ASSERT_TRUE(std::holds_alternative<StationJob>(read)) << std::get<StationJobError>(read).message;
  const StationJob& job = std::get<StationJob>(read);
  EXPECT_EQ(job.program, "p.dat");
  EXPECT_FALSE(job.settings || job.backup);
  EXPECT_EQ(job.retries, 0);
  EXPECT_EQ(job.unit, UnitSerials::Scan);
  EXPECT_EQ(job.start, StartOn::Enter);
  EXPECT_EQ(job.operatorKind, OperatorName::Omitted);
}

// Each refusal names the file, the line where the key stands and what it must be.
TEST(StationJob, WhatIsWrongIsNamedByLineAndKey) {
  const std::string base = "program = \"p.dat\"\nfingerprint = \"7EDBF7CD\"\nlog = \"l\"\n";
  struct Case {
    std::string text, message;
  };
  const Case cases[] = {
      {base, "job.toml: ports: missing"},
      {"fingerprint = \"7EDBF7CD\"\nports = [\"COM1\"]\nlog = \"l\"\n", "job.toml: program: missing"},
      {base + "ports = []\n", "job.toml:4: ports: a list of ports in quotes, at least one"},
      {base + "ports = \"COM1\"\n", "job.toml:4: ports: a list of ports in quotes, at least one"},
      {base + "ports = [\"COM1\", 2]\n", "job.toml:4: ports: a list of ports in quotes, at least one"},
      {base + "ports = [\"COM1\", \"COM1\"]\n", "job.toml:4: ports: COM1 is named twice"},
      {base + "ports = [\"COM1\"]\nretries = 10\n", "job.toml:5: retries: a whole number 0 to 9"},
      {base + "ports = [\"COM1\"]\nretries = 1.5\n", "job.toml:5: retries: a whole number 0 to 9"},
      {base + "ports = [\"COM1\"]\nretries = -1\n", "job.toml:5: retries: a whole number 0 to 9"},
      {base + "ports = [\"COM1\"]\nunit = \"barcode\"\n", "job.toml:5: unit: \"scan\" or \"none\""},
      {base + "ports = [\"COM1\"]\nstart = \"plug\"\n",
       "job.toml:5: start: \"plug\" starts a port without a serial: it needs unit = \"none\""},
      {base + "ports = [\"COM1\"]\nretires = 2\n", "job.toml:5: retires: no such key"},
      {base + "ports = [\"COM1\"]\nlog = \"m\"\n", "job.toml:5: Error while parsing key-value pair: cannot redefine existing string 'log'"},
      {"program = \"p.dat\"\nfingerprint = \"7EDBF7C\"\nports = [\"COM1\"]\nlog = \"l\"\n",
       "job.toml:2: fingerprint: 8 hex digits, as show or read prints it"},
      {"program = 3\nfingerprint = \"7EDBF7CD\"\nports = [\"COM1\"]\nlog = \"l\"\n",
       "job.toml:1: program: a text in quotes, not empty"},
      {"program = \"\"\nfingerprint = \"7EDBF7CD\"\nports = [\"COM1\"]\nlog = \"l\"\n",
       "job.toml:1: program: a text in quotes, not empty"},
  };
  for (const Case& c : cases) {
    const auto read = parseStationJob(c.text, "job.toml");
    ASSERT_TRUE(std::holds_alternative<StationJobError>(read)) << c.text;
    EXPECT_EQ(std::get<StationJobError>(read).message, c.message) << c.text;
  }
}

TEST(StationJob, AJobFileIsReadOnlyWhenItIsARegularFile) {
  test::TempDir dir;
  const auto missing = readStationJob((dir / "none.toml").string());
  ASSERT_TRUE(std::holds_alternative<StationJobError>(missing));
  EXPECT_NE(std::get<StationJobError>(missing).message.find("none.toml: "), std::string::npos);
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here: a reader
  // that simply opened it would hang the test instead of returning an error.
  ASSERT_EQ(::mkfifo((dir / "fifo.toml").c_str(), 0600), 0);
  EXPECT_TRUE(std::holds_alternative<StationJobError>(readStationJob((dir / "fifo.toml").string())));
  test::writeFile(dir / "job.toml", kWholeJob);
  const auto read = readStationJob((dir / "job.toml").string());
  ASSERT_TRUE(std::holds_alternative<StationJob>(read));
  EXPECT_EQ(std::get<StationJob>(read).program, (dir / "valve-7.dat").string());
}

}  // namespace
}  // namespace quintava
