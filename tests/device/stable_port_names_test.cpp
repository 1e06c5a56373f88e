// Adapters chosen by serial number and by where they are plugged in, over link folders the test
// makes: two ports of one adapter share a serial number, one adapter has two by-path names, a
// clone has no by-id name at all, and links whose device is gone are left behind by udev.
#include "device/stable_port_names.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scratch.h"

namespace quintava {
namespace {

namespace fs = std::filesystem;

class StablePortNames : public test::ScratchDir {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "dev");
    for (const char* node : {"ttyUSB0", "ttyUSB1", "ttyUSB2", "ttyUSB3", "ttyACM0"}) test::writeFile(dir_ / "dev" / node, "");
    link("by-id", "usb-FTDI_FT232R_USB_UART_A601EXYZ-if00-port0", "ttyUSB0");
    link("by-id", "usb-FTDI_Dual_RS232-HS_FT4B2C-if00-port0", "ttyUSB1");
    link("by-id", "usb-FTDI_Dual_RS232-HS_FT4B2C-if01-port0", "ttyUSB2");
    link("by-id", "usb-Arduino__www.arduino.cc__0043_75237333536351F0A1D1-if00", "ttyACM0");
    link("by-id", "usb-Prolific_PL2303_GONE1-if00-port0", "ttyUSB9");
    link("by-path", "pci-0000:00:14.0-usb-0:1:1.0-port0", "ttyUSB0");
    link("by-path", "pci-0000:00:14.0-usbv2-0:1:1.0-port0", "ttyUSB0");
    link("by-path", "pci-0000:00:14.0-usb-0:2:1.0-port0", "ttyUSB1");
    link("by-path", "pci-0000:00:14.0-usb-0:2:1.1-port0", "ttyUSB2");
    link("by-path", "pci-0000:00:14.0-usb-0:3:1.0-port0", "ttyUSB3");
    link("by-path", "pci-0000:00:14.0-usb-0:4:1.0-port0", "ttyUSB9");
    links_ = readSerialLinks(dir_.string());
  }
  void link(const char* folder, const char* name, const char* node) {
    fs::create_directories(dir_ / folder);
    fs::create_symlink("../dev/" + std::string(node), dir_ / folder / name);
  }
  std::string device(const char* node) const { return fs::canonical(dir_ / "dev" / node).string(); }
  SerialLinks links_;
};

TEST_F(StablePortNames, ChoosesOneAdapterOrNamesTheCandidates) {
  struct Case {
    const char* given;
    const char* link;                      // the link chosen, in by-id/ or by-path/; null: none
    std::vector<const char*> problemNames;  // what the refusal names
  };
  const Case cases[] = {
      {"usb:A601EXYZ", "by-id/usb-FTDI_FT232R_USB_UART_A601EXYZ-if00-port0", {}},
      {"usb:75237333536351F0A1D1", "by-id/usb-Arduino__www.arduino.cc__0043_75237333536351F0A1D1-if00", {}},
      // A part of a serial number is no serial number; every one there is named.
      {"usb:A601", nullptr, {"usb:A601 matches no adapter", "usb:A601EXYZ (", "usb:FT4B2C (", "usb:75237333536351F0A1D1 ("}},
      {"usb:FT4B2C", nullptr, {"matches 2 adapters", "ttyUSB1 (usb-FTDI_Dual_RS232-HS_FT4B2C-if00-port0)",
                               "ttyUSB2 (usb-FTDI_Dual_RS232-HS_FT4B2C-if01-port0)", "choose one with path:"}},
      {"usb:GONE1", nullptr, {"matches no adapter"}},
      {"usb:", nullptr, {"give a serial number"}},
      {"path:pci-0000:00:14.0-usb-0:3:1.0-port0", "by-path/pci-0000:00:14.0-usb-0:3:1.0-port0", {}},
      {"path:usb-0:2:1.1", "by-path/pci-0000:00:14.0-usb-0:2:1.1-port0", {}},
      // Two names of one adapter are one choice.
      {"path:0:1:1.0-port0", "by-path/pci-0000:00:14.0-usb-0:1:1.0-port0", {}},
      // Only whole fields: "usb-0:2" is not where "usb-0:2:1.0" is.
      {"path:usb-0:2", nullptr, {"matches no adapter", "ttyUSB3 (pci-0000:00:14.0-usb-0:3:1.0-port0)"}},
      {"path:port0", nullptr, {"matches 4 adapters", "give more of the by-path name"}},
      {"path:usb-0:4:1.0", nullptr, {"matches no adapter"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    const StableChoice choice = chooseStablePort(links_, c.given);
    if (c.link) {
      ASSERT_TRUE(choice.link.has_value()) << choice.problem;
      EXPECT_EQ(choice.link->path, (dir_ / c.link).string());
      EXPECT_EQ(choice.problem, "");
    } else {
      EXPECT_FALSE(choice.link.has_value());
      for (const char* name : c.problemNames) EXPECT_NE(choice.problem.find(name), std::string::npos) << choice.problem;
    }
  }
}

TEST_F(StablePortNames, NoLinkFolderIsNoAdapter) {
  const SerialLinks none = readSerialLinks((dir_ / "absent").string());
  EXPECT_TRUE(none.byId.empty() && none.byPath.empty());
  const StableChoice choice = chooseStablePort(none, "usb:A601EXYZ");
  EXPECT_FALSE(choice.link.has_value());
  EXPECT_NE(choice.problem.find("absent/by-id holds no links"), std::string::npos) << choice.problem;
}

TEST(SerialNumberOf, TakesTheLastFieldBeforeTheInterface) {
  const std::pair<const char*, const char*> cases[] = {
      {"usb-FTDI_FT232R_USB_UART_A601EXYZ-if00-port0", "A601EXYZ"},
      {"usb-Arduino__www.arduino.cc__0043_75237333536351F0A1D1-if00", "75237333536351F0A1D1"},
      {"usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0", "0001"},
      {"usb-FTDI_Dual_RS232-HS_FT4B2C-if01-port0", "FT4B2C"},
      // A clone without a serial number: the model is what is left, as udev names it.
      {"usb-1a86_USB2.0-Serial-if00-port0", "USB2.0-Serial"},
      {"usb-Acme_Widget_XYZ123", "XYZ123"},  // no interface
  };
  for (const auto& [name, serial] : cases) EXPECT_EQ(serialNumberOf(name), serial) << name;
}

TEST_F(StablePortNames, GroupsAdaptersThatShareASerialNumber) {
  const std::vector<AdapterGroup> groups = adapterGroups(links_);
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].adapters.at(0).device, device("ttyACM0"));
  EXPECT_EQ(groups[1].sharedSerial, "");
  ASSERT_EQ(groups[1].adapters.size(), 1u);
  EXPECT_EQ(groups[1].adapters[0].byPath.size(), 2u);  // usb- and usbv2- names of one adapter
  EXPECT_EQ(groups[2].sharedSerial, "FT4B2C");
  ASSERT_EQ(groups[2].adapters.size(), 2u);
  EXPECT_EQ(groups[2].adapters[0].device, device("ttyUSB1"));
  EXPECT_EQ(groups[2].adapters[1].device, device("ttyUSB2"));
  EXPECT_TRUE(groups[3].adapters.at(0).byId.empty());  // the clone: by-path only
  EXPECT_EQ(groups[3].adapters[0].device, device("ttyUSB3"));
}

TEST_F(StablePortNames, FindsTheNamesOfADeviceByAnyOfItsPaths) {
  for (const fs::path& given : {dir_ / "dev" / "ttyUSB0", dir_ / "by-path" / "pci-0000:00:14.0-usbv2-0:1:1.0-port0"}) {
    const auto adapter = adapterOf(links_, given.string());
    ASSERT_TRUE(adapter.has_value()) << given;
    ASSERT_EQ(adapter->byId.size(), 1u);
    EXPECT_EQ(adapter->byId[0].name, "usb-FTDI_FT232R_USB_UART_A601EXYZ-if00-port0");
  }
  EXPECT_FALSE(adapterOf(links_, (dir_ / "dev" / "ttyACM9").string()).has_value());
}

}  // namespace
}  // namespace quintava
