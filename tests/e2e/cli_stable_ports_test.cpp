// quintava-cli -p usb:SERIAL and -p path:POSITION against simulated controllers behind link folders
// the test makes, as udev makes /dev/serial: one adapter with a serial number of its own and a
// two-port adapter whose ports share one.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "cli_run.h"

namespace quintava::e2e {
namespace {

namespace fs = std::filesystem;

class CliStablePorts : public CliFixture {
 protected:
  void SetUp() override {
    writeFile(dir / "prog.dat", programFile());
    for (const char* n : {"c1", "c2", "c3"}) controller(n);
    link("by-id", "usb-FTDI_FT232R_USB_UART_A601EXYZ-if00-port0", "c1");
    link("by-id", "usb-FTDI_Dual_RS232-HS_FT4B2C-if00-port0", "c2");
    link("by-id", "usb-FTDI_Dual_RS232-HS_FT4B2C-if01-port0", "c3");
    link("by-path", "pci-0000:00:14.0-usb-0:1:1.0-port0", "c1");
    link("by-path", "pci-0000:00:14.0-usb-0:2:1.0-port0", "c2");
    link("by-path", "pci-0000:00:14.0-usb-0:2:1.1-port0", "c3");
  }
  void link(const char* folder, const char* name, const char* controller) {
    fs::create_directories(links.path() / folder);
    fs::create_symlink(dir / controller, links.path() / folder / name);
  }
  CliRun run(const std::string& args) { return cli(args, "QUINTAVA_SERIAL_LINKS_DIR='" + links.path().string() + "'"); }
  std::string byId(const char* name) const { return (links.path() / "by-id" / name).string(); }
  std::string byPath(const char* name) const { return (links.path() / "by-path" / name).string(); }

  TempDir links;
};

TEST_F(CliStablePorts, ChoosesByTheLinksAndNamesTheOneUsedOrTheCandidates) {
  const struct {
    std::string args;
    int status;
    std::vector<std::string> said;  // in stdout and stderr
  } cases[] = {
      {"write prog.dat -p usb:A601EXYZ -p path:usb-0:2:1.1", 0,
       {"usb:A601EXYZ (" + byId("usb-FTDI_FT232R_USB_UART_A601EXYZ-if00-port0") + "): written and verified, 9 steps",
        "path:usb-0:2:1.1 (" + byPath("pci-0000:00:14.0-usb-0:2:1.1-port0") + "): written and verified, 9 steps"}},
      {"verify prog.dat -p usb:FT4B2C", 1,
       {"usb:FT4B2C matches 2 adapters: ", "(usb-FTDI_Dual_RS232-HS_FT4B2C-if00-port0)",
        "(usb-FTDI_Dual_RS232-HS_FT4B2C-if01-port0); choose one with path:"}},
      {"verify prog.dat -p usb:A601", 1,
       {"usb:A601 matches no adapter; " + links.path().string() + "/by-id holds ",
        "usb:A601EXYZ (usb-FTDI_FT232R_USB_UART_A601EXYZ-if00-port0)", "usb:FT4B2C (usb-FTDI_Dual_RS232-HS_FT4B2C-if01-port0)"}},
      {"verify prog.dat -p path:0:9:1.0-port0", 1, {"path:0:9:1.0-port0 matches no adapter"}},
      // Its serial number and its position are one adapter.
      {"verify prog.dat -p usb:A601EXYZ -p path:usb-0:1:1.0-port0", 1,
       {"the same port twice: usb:A601EXYZ and path:usb-0:1:1.0-port0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const CliRun r = run(c.args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    for (const std::string& s : c.said) EXPECT_NE((r.out + r.err).find(s), std::string::npos) << r.out << r.err;
  }
  stopControllers();
  EXPECT_NE(eeprom("c1"), "");
  EXPECT_EQ(eeprom("c2"), "");  // not chosen, not written
  EXPECT_NE(eeprom("c3"), "");
}

// JSON and the run log name the links of every port whose device has them, however it was named.
TEST_F(CliStablePorts, JsonAndTheLogNameTheDevicesLinks) {
  const auto lines = jsonLines(run("verify prog.dat --json --log run.jsonl -p path:usb-0:2:1.0 -p " + path("c1")).out);
  ASSERT_EQ(lines.size(), 2u);
  const auto logged = jsonLines(readFile(dir / "run.jsonl"));
  ASSERT_EQ(logged.size(), 2u);
  // The log has each attempt's line as it ended: the ports in any order.
  for (const auto& line : lines) {
    const auto same = std::find_if(logged.begin(), logged.end(), [&](const auto& l) { return l["port"] == line["port"]; });
    ASSERT_NE(same, logged.end()) << line["port"];
    for (const char* field : {"device", "by_id", "by_path"}) EXPECT_EQ((*same)[field], line[field]) << field;
  }
  EXPECT_EQ(lines[0]["port"], "path:usb-0:2:1.0");
  EXPECT_EQ(lines[0]["device"], byPath("pci-0000:00:14.0-usb-0:2:1.0-port0"));
  EXPECT_EQ(lines[0]["by_path"], byPath("pci-0000:00:14.0-usb-0:2:1.0-port0"));
  EXPECT_EQ(lines[0]["by_id"], byId("usb-FTDI_Dual_RS232-HS_FT4B2C-if00-port0"));
  EXPECT_EQ(lines[1]["device"], path("c1"));
  EXPECT_EQ(lines[1]["by_id"], byId("usb-FTDI_FT232R_USB_UART_A601EXYZ-if00-port0"));
  EXPECT_EQ(lines[1]["by_path"], byPath("pci-0000:00:14.0-usb-0:1:1.0-port0"));

  const CliRun ports = run("ports");
  EXPECT_NE(ports.out.find("  usb:FT4B2C names 2 adapters; choose one with path:\n"), std::string::npos) << ports.out;
  EXPECT_NE(ports.out.find("path:pci-0000:00:14.0-usb-0:1:1.0-port0  usb:A601EXYZ\n"), std::string::npos) << ports.out;
}

}  // namespace
}  // namespace quintava::e2e
