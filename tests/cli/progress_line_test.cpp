// The progress line of a run fits the terminal's width, whatever the ports and their number.
#include <gtest/gtest.h>

#include "cli/progress_line.h"

namespace quintava::cli {
namespace {

using jobs::PortTarget;
using jobs::Progress;

TEST(ProgressLine, NamesThePhaseAndNeverOutgrowsTheTerminal) {
  // Ports alternate between download and verify, starting with download, and each stands at 67 of
  // 133 bytes, which is 50.4% and shows as 50%.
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
    // Moved, because a vector of unique_ptr cannot be copied.
    return std::make_pair(std::move(ports), std::move(progress));
  };
  const auto [one, oneProgress] = run(1, "COM");
  EXPECT_EQ(progressLineText(one, oneProgress, 80), "COM1: download, block 3 of 5, 67 of 133 bytes");
  const auto [two, twoProgress] = run(2, "COM");
  EXPECT_EQ(progressLineText(two, twoProgress, 80), "COM1 download 50%  COM2 verify 50%");
  // Eight names of 62 characters each cannot fit even in 200 columns, so the line has to fall back
  // to counts per phase.
  const auto [eight, eightProgress] = run(8, "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port");
  for (std::size_t width : {20u, 40u, 80u, 200u}) {
    const std::string line = progressLineText(eight, eightProgress, width);
    EXPECT_LE(line.size(), width - 1) << line;
    // The counts take 29 characters: they fit the 39 usable columns of a 40-column terminal, but
    // not the 19 of a 20-column one, where the line must not begin this way.
    EXPECT_EQ(line.rfind("8 ports: 4 download, 4 verify", 0) == 0, width >= 40) << line;
  }
  // An escape character in a port's name must not reach the terminal, which would obey it; this
  // sequence clears the screen.
  const auto [control, controlProgress] = run(1, "/tmp/\x1b[2J");
  EXPECT_EQ(progressLineText(control, controlProgress, 80).find('\x1b'), std::string::npos);
}

TEST(ProgressLine, AVerifiedWriteCountsAsOneWholeAndOnePortIsOnePort) {
  const std::vector<PortTarget> ports{{"COM1", "COM1", 0}, {"COM2", "COM2", 1}};
  std::vector<std::unique_ptr<Progress>> progress;
  for (int i = 0; i < 2; ++i) progress.push_back(std::make_unique<Progress>());
  for (auto& p : progress) p->phases = 2;  // as a verified write sets it
  const auto at = [&](Progress& p, Progress::Phase phase, int bytes) {
    // Begins a phase only on a change, so successive Download cases advance one phase instead of
    // restarting it.
    if (p.phase != phase) p.begin(phase);
    p.total = 100;
    p.bytes = bytes;
  };
  struct Case { Progress::Phase phase; int bytes; const char* shown; };
  // With two phases each fills half of the whole: 50 of 100 bytes downloaded is 25%, and 60
  // verified is (100 + 60) / 2 = 80%. The cases run in order on the same Progress, and the figure
  // must not fall back when Verify starts.
  for (const Case& c : {Case{Progress::Download, 0, "download 0%"}, Case{Progress::Download, 50, "download 25%"},
                        Case{Progress::Download, 100, "download 50%"}, Case{Progress::Verify, 0, "verify 50%"},
                        Case{Progress::Verify, 60, "verify 80%"}}) {
    at(*progress[0], c.phase, c.bytes);
    EXPECT_EQ(progressLineText(ports, progress, 80).rfind(std::string("COM1 ") + c.shown, 0), 0u)
        << progressLineText(ports, progress, 80);
  }
  // A 100-character name cannot fit in 40 columns, so even a single port is shown as a count. Its
  // phases were left alone, so 40 of 100 bytes is 40%, not 20%.
  const std::vector<PortTarget> longName{{std::string(100, 'x'), std::string(100, 'x'), -1}};
  std::vector<std::unique_ptr<Progress>> one;
  one.push_back(std::make_unique<Progress>());
  at(*one[0], Progress::Download, 40);
  EXPECT_EQ(progressLineText(longName, one, 40), "1 port: 1 download, 40%");
}

}  // namespace
}  // namespace quintava::cli
