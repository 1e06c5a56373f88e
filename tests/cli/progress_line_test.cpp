// The progress line of a run fits the terminal's width, whatever the ports and their number.
#include <gtest/gtest.h>

#include "cli/progress_line.h"

namespace quintava::cli {
namespace {

TEST(ProgressLine, NamesThePhaseAndNeverOutgrowsTheTerminal) {
  const auto run = [](std::size_t count, const std::string& prefix) {
    std::vector<PortTarget> ports;
    std::vector<std::unique_ptr<Progress>> progress;
    for (std::size_t i = 0; i < count; ++i) {
      ports.push_back({prefix + std::to_string(i + 1), prefix + std::to_string(i + 1), -1});
      progress.push_back(std::make_unique<Progress>());
      progress.back()->begin(i % 2 ? Progress::Verify : Progress::Download);
      progress.back()->total = 133;
      progress.back()->bytes = 67;
      progress.back()->block = 3;
    }
    return std::make_pair(std::move(ports), std::move(progress));
  };
  const auto [one, oneProgress] = run(1, "COM");
  EXPECT_EQ(progressLineText(one, oneProgress, 80), "COM1: download, block 3 of 5, 67 of 133 bytes");
  const auto [two, twoProgress] = run(2, "COM");
  EXPECT_EQ(progressLineText(two, twoProgress, 80), "COM1 download 50%  COM2 verify 50%");
  const auto [eight, eightProgress] = run(8, "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port");
  for (std::size_t width : {20u, 40u, 80u, 200u}) {
    const std::string line = progressLineText(eight, eightProgress, width);
    EXPECT_LE(line.size(), width - 1) << line;
    EXPECT_EQ(line.rfind("8 ports: 4 download, 4 verify", 0) == 0, width >= 40) << line;
  }
  const auto [control, controlProgress] = run(1, "/tmp/\x1b[2J");
  EXPECT_EQ(progressLineText(control, controlProgress, 80).find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace quintava::cli
