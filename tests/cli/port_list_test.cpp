// The adapters part of `quintava-cli ports`, over link folders the test makes.
#include "cli/port_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scratch.h"

namespace quintava::cli {
namespace {

namespace fs = std::filesystem;

class PortList : public test::ScratchDir {
 protected:
  // Makes an empty file for the device and a link to it. The target starts with ../ because a
  // relative link is resolved from the folder that holds it. Linking one node under several names
  // is fine, but repeating a name within a folder throws.
  void link(const char* folder, const char* name, const char* node) {
    fs::create_directories(dir_ / folder);
    test::writeFile(dir_ / node, "");
    fs::create_symlink("../" + std::string(node), dir_ / folder / name);
  }
  // Resolved in full, so the expected text still matches when the scratch folder itself lies
  // behind a link. The node must exist, or canonical throws.
  std::string device(const char* node) const { return fs::canonical(dir_ / node).string(); }
};

TEST_F(PortList, ShowsWherePluggedInBesideTheSerialAndGroupsASharedSerial) {
  link("by-id", "usb-FTDI_FT232R_USB_UART_A601EXYZ-if00-port0", "u0");
  link("by-path", "pci-0000:00:14.0-usb-0:1:1.0-port0", "u0");
  // A second by-path name for u0. The table shows only the first, while by_path in the JSON keeps
  // both.
  link("by-path", "pci-0000:00:14.0-usbv2-0:1:1.0-port0", "u0");
  link("by-id", "usb-FTDI_Dual_RS232-HS_FT4B2C-if00-port0", "u1");
  // The same serial number on another device, so usb:FT4B2C alone cannot choose between u1 and u2.
  link("by-id", "usb-FTDI_Dual_RS232-HS_FT4B2C-if01-port0", "u2");
  link("by-path", "pci-0000:00:14.0-usb-0:2:1.0-port0", "u1");
  link("by-path", "pci-0000:00:14.0-usb-0:2:1.1-port0", "u2");
  // No by-id link for this one. It is expected last, although plain text order would put 0:10:
  // before 0:1: and 0:2:.
  link("by-path", "pci-0000:00:14.0-usb-0:10:1.0-port0", "u3");
  const SerialLinks links = readSerialLinks(dir_.string());
  EXPECT_EQ(adapterLines(links),
            (std::vector<std::string>{
                "adapters (device, where plugged in, serial number):",
                "  " + device("u0") + "  path:pci-0000:00:14.0-usb-0:1:1.0-port0   usb:A601EXYZ",
                "  usb:FT4B2C names 2 adapters; choose one with path:",
                "    " + device("u1") + "  path:pci-0000:00:14.0-usb-0:2:1.0-port0   usb:FT4B2C",
                "    " + device("u2") + "  path:pci-0000:00:14.0-usb-0:2:1.1-port0   usb:FT4B2C",
                "  " + device("u3") + "  path:pci-0000:00:14.0-usb-0:10:1.0-port0  (no by-id name)",
            }));

  const auto objects = adapterObjects(links);
  // Stops here on a wrong count, since the lines below index up to 3. The shared serial adds no
  // object of its own.
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_EQ(objects[0]["adapter"], device("u0"));
  EXPECT_EQ(objects[0]["serial"], "A601EXYZ");
  EXPECT_EQ(objects[0]["serial_shared"], false);
  EXPECT_EQ(objects[0]["by_path"].size(), 2u);
  EXPECT_EQ(objects[0]["by_id"][0], (dir_ / "by-id" / "usb-FTDI_FT232R_USB_UART_A601EXYZ-if00-port0").string());
  EXPECT_EQ(objects[1]["serial_shared"], true);
  EXPECT_EQ(objects[2]["serial_shared"], true);
  EXPECT_TRUE(objects[3]["serial"].is_null());
  EXPECT_TRUE(objects[3]["by_id"].empty());
}

// With neither folder present, not even the heading is printed.
TEST_F(PortList, NoLinksNoAdapterLines) {
  EXPECT_TRUE(adapterLines(readSerialLinks(dir_.string())).empty());
}

}  // namespace
}  // namespace quintava::cli
