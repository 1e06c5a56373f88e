// Download, read and settings through the program's own transaction code and serial line, against
// the simulated controller on a wire paced at 2400 baud in both directions. Each is divided by the
// line limit: the bytes on the wire at ten bits each plus the waits the protocol fixes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "device/protocol.h"
#include "device/serial_line.h"
#include "device/transactions.h"
#include "measure.h"
#include "model/number_text.h"
#include "wire.h"

using namespace quintava;
using namespace quintava::bench;
using Clock = std::chrono::steady_clock;

namespace {

double lineLimitMs(int bytes, int waitsMs) { return bytes * 10.0 * 1000.0 / 2400.0 + waitsMs; }

}  // namespace

int main(int argc, char** argv) {
  int repeats = 5;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--repeats") repeats = std::atoi(argv[i + 1]);

  char pattern[] = "/tmp/quintava-bench-XXXXXX";
  const std::string dir = ::mkdtemp(pattern);
  const std::string link = dir + "/com1";
  ::setenv("QUINTAVA_COM1", link.c_str(), 1);

  ControllerSetup setup;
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
    failures += downloadProgram(line, settings, program, observer) != Outcome::Success;
    download.push_back(milliseconds(Clock::now() - t0));

    StepProgram copy = program;
    t0 = Clock::now();
    failures += readProgram(line, copy, observer) != Outcome::ReadComplete;
    read.push_back(milliseconds(Clock::now() - t0));
    failures += copy.stepOutputs != program.stepOutputs || copy.stepDelays != program.stepDelays;

    t0 = Clock::now();
    failures += sendSettings(line, settings) != Outcome::Success;
    send.push_back(milliseconds(Clock::now() - t0));
  }
  line.lineRelease();
  if (failures) std::printf("NOTE\ttransfers: %d of %d exchanges failed\n", failures, 4 * repeats);

  // Wire bytes both ways: command, acknowledgement, records and replies.
  const int downloadBytes = 2 + 20 + 1 + kStepBlocks * (20 + 2);
  const int readBytes = 2 + static_cast<int>(kReadStreamSize);
  const int settingsBytes = 2 + 20 + 1;
  const double downloadLimit = lineLimitMs(downloadBytes, kHeaderWaitMs + kStepBlocks * kBlockWaitMs);
  const double readLimit = lineLimitMs(readBytes, 0);
  const double settingsLimit = lineLimitMs(settingsBytes, kHeaderWaitMs);
  const std::string n = " (median of " + std::to_string(repeats) + ")";
  printRow("download 50 steps" + n, failures ? -1 : median(download), "ms", downloadLimit, "line limit", 1.03, true);
  printRow("read 50 steps" + n, failures ? -1 : median(read), "ms", readLimit, "line limit", 1.03, true);
  printRow("send settings" + n, failures ? -1 : median(send), "ms", settingsLimit, "line limit", 1.03, true);
  controller.reset();
  std::filesystem::remove_all(dir);
  return failures ? 1 : 0;
}
