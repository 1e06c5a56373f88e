// Download, read and settings through the program's own transaction code and serial line, against
// the simulated controller on a wire paced at 2400 baud in both directions. Each is divided by the
// line limit: the bytes on the wire at ten bits each plus the waits the protocol fixes.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "device/protocol.h"
#include "device/serial_line.h"
#include "device/transactions.h"
#include "measure.h"
#include "raw_exchange.h"
#include "model/number_text.h"
#include "wire.h"

using namespace quintava;
using namespace quintava::bench;
using Clock = std::chrono::steady_clock;

namespace {

// A byte is ten bits at 2400 baud, about 4.167 ms. The 23 bytes of a settings exchange thus take
// about 95.8 ms, and the waits in milliseconds are added on top.
double lineLimitMs(int bytes, int waitsMs) {
  return bytes * std::chrono::duration<double, std::milli>(quintava::kWireByteTime).count() + waitsMs;
}

}  // namespace

// Returns 1 when the line cannot be opened or an exchange failed, else 0.
int main(int argc, char** argv) {
  const int repeats = intOption(argc, argv, "--repeats", 5);
  const std::string dir = scratchDir("quintava-bench");
  // The serial line finds its port through this variable, so it must be set, and the link made by
  // Wire, before lineInit runs.
  const std::string link = dir + "/com1";
  ::setenv("QUINTAVA_COM1", link.c_str(), 1);

  ControllerSetup setup;
  // The controller paces its replies and the Wire below paces the host's bytes. Both must be on,
  // or the line limit would count time that one direction does not spend.
  setup.pace = true;
  setup.workDir = dir;
  std::shared_ptr<Controller> controller = startController(setup);
  std::printf("NOTE\ttransfers: controller is the %s; host-to-controller bytes paced by the wire\n",
              controller->kind().c_str());
  Wire wire(link, true);
  wire.attach(controller);

  SerialLine line;
  line.setPortIndex(0);
  if (line.lineInit()) {
    std::printf("NOTE\ttransfers: cannot open %s\n", link.c_str());
    return 1;
  }

  StepProgram program;
  initStepProgram(program);
  // 37 is odd, so up to 256 steps get different outputs and a step stored in the wrong place shows
  // up: i = 7 gives 259 & 0xFF = 3. Delays run from 1 to 99 and are never zero.
  for (int i = 0; i < kMaxSteps; ++i) {
    program.stepOutputs[i] = static_cast<std::uint16_t>((i * 37) & 0xFF);
    program.stepDelays[i] = static_cast<std::int16_t>(i % 99 + 1);
    program.delayText[i] = formatDelay(program.stepDelays[i]);
  }
  program.programLength = 50;
  DeviceSettings settings;
  settings.clockMode = 1;
  TransferObserver observer;

  std::vector<double> download, read, send;
  int failures = 0;
  for (int r = 0; r < repeats; ++r) {
    auto t0 = Clock::now();
    failures += downloadProgram(line, settings, program, observer) != Outcome::Stored;
    download.push_back(milliseconds(Clock::now() - t0));

    StepProgram copy = program;
    t0 = Clock::now();
    failures += readProgram(line, copy, observer) != Outcome::ReadComplete;
    read.push_back(milliseconds(Clock::now() - t0));
    // The comparison stands outside the timed span. Outputs and delays are compared, the length is
    // not.
    failures += copy.stepOutputs != program.stepOutputs || copy.stepDelays != program.stepDelays;

    t0 = Clock::now();
    failures += sendSettings(line, settings) != Outcome::Stored;
    send.push_back(milliseconds(Clock::now() - t0));
  }
  // The port is given up before RawExchange uses the same link, so that two readers do not compete
  // for the replies.
  line.lineRelease();

  std::vector<double> rawDownload, rawRead, rawSettings;
  {
    RawExchange raw(link);
    for (int r = 0; raw.ok() && r < repeats; ++r) {
      auto t0 = Clock::now();
      failures += !raw.download(program, settings);
      rawDownload.push_back(milliseconds(Clock::now() - t0));
      t0 = Clock::now();
      failures += !raw.read();
      rawRead.push_back(milliseconds(Clock::now() - t0));
      t0 = Clock::now();
      failures += !raw.settings(settings);
      rawSettings.push_back(milliseconds(Clock::now() - t0));
    }
  }
  if (failures) std::printf("NOTE\ttransfers: %d exchanges failed\n", failures);

  // Wire bytes both ways: command, acknowledgement, records and replies.
  const int downloadBytes = 2 + 20 + 1 + kStepBlocks * (20 + 2);
  const int readBytes = 2 + static_cast<int>(kReadStreamSize);
  const int settingsBytes = 2 + 20 + 1;
  // The header wait counts once and the block wait once per block. The read has no fixed wait, so
  // its limit is the bytes alone.
  const double downloadLimit = lineLimitMs(downloadBytes, kHeaderWaitMs + kStepBlocks * kBlockWaitMs);
  const double readLimit = lineLimitMs(readBytes, 0);
  const double settingsLimit = lineLimitMs(settingsBytes, kHeaderWaitMs);
  const std::string n = " (median of " + std::to_string(repeats) + ")";
  // One failure anywhere puts -1 in place of the measured times, because a failed exchange may end
  // early or run into a timeout and would spoil the median.
  printRow("download 50 steps" + n, failures ? -1 : median(download), "ms", downloadLimit, "line limit", 1.03, true);
  printRow("read 50 steps" + n, failures ? -1 : median(read), "ms", readLimit, "line limit", 1.03, true);
  printRow("send settings" + n, failures ? -1 : median(send), "ms", settingsLimit, "line limit", 1.03, true);
  printRow("download, host code vs the same bytes by hand", failures ? -1 : median(download), "ms",
           median(rawDownload), "by hand", 1.03, true);
  printRow("read, host code vs the same bytes by hand", failures ? -1 : median(read), "ms", median(rawRead),
           "by hand", 1.03, true);
  printRow("settings, host code vs the same bytes by hand", failures ? -1 : median(send), "ms",
           median(rawSettings), "by hand", 1.03, true);
  // This drops main's share of the controller. The wire holds another, so the controller ends when
  // the wire is destroyed at the return.
  controller.reset();
  std::filesystem::remove_all(dir);
  return failures ? 1 : 0;
}
