// Two names of one device are one controller, whichever front end sees them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "jobs/port_target.h"
#include "support/scratch.h"

namespace quintava::jobs {
namespace {

TEST(DeviceIdentity, ALinkAndAPathWithDotsAreTheDeviceTheyLeadTo) {
  test::TempDir dir;
  test::writeFile(dir / "tty0", "");
  test::writeFile(dir / "tty1", "");
  std::filesystem::create_directory(dir / "sub");
  ASSERT_EQ(::symlink((dir / "tty0").c_str(), (dir / "by-id").c_str()), 0);
  const std::string device = deviceIdentity((dir / "tty0").string());
  EXPECT_EQ(deviceIdentity((dir / "by-id").string()), device);
  EXPECT_EQ(deviceIdentity((dir / "sub" / ".." / "tty0").string()), device);
  EXPECT_NE(deviceIdentity((dir / "tty1").string()), device);
  // A name that leads nowhere is only itself.
  EXPECT_EQ(deviceIdentity((dir / "gone").string()), (dir / "gone").string());
}

}  // namespace
}  // namespace quintava::jobs
