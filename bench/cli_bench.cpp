// quintava-cli against quintava-sim controllers at 2400 baud: one controller beside eight at once,
// and a write with its verify beside the line limit of the bytes it moves.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "measure.h"
#include "wire.h"

using namespace quintava::bench;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double timed(const std::string& command) {
  const auto t0 = Clock::now();
  const int status = std::system(command.c_str());
  const double ms = milliseconds(Clock::now() - t0);
  return status == 0 ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = intOption(argc, argv, "--repeats", 5);
  const fs::path dir = scratchDir("quintava-cli-bench");
  {
    std::ofstream prog(dir / "prog.dat", std::ios::binary);
    prog << "TarvolindQuintava\r\n";
    for (int i = 0; i < 50; ++i) prog << (i % 7) << " " << (i % 99 + 1) << "\r\n";
    prog << "50";
  }
  // Each controller behind a wire that carries the host's bytes at 2400 baud, as a real line does;
  // the controller paces its own replies.
  std::vector<std::unique_ptr<Wire>> wires;
  std::string eight;
  for (int n = 1; n <= 8; ++n) {
    const fs::path link = dir / ("c" + std::to_string(n));
    ControllerSetup setup;
    setup.workDir = (dir / ("w" + std::to_string(n))).string();
    fs::create_directories(setup.workDir);
    wires.push_back(std::make_unique<Wire>(link.string(), true));
    wires.back()->attach(startController(setup));
    eight += " -p " + link.string();
  }
  const std::string cli = std::string("cd ") + dir.string() + " && " + QUINTAVA_CLI_BINARY + " write prog.dat";
  const std::string quiet = " >/dev/null 2>&1";
  std::vector<double> one, all, plain;
  for (int r = 0; r < repeats; ++r) {
    one.push_back(timed(cli + " -p " + (dir / "c1").string() + quiet));
    all.push_back(timed(cli + eight + quiet));
    plain.push_back(timed(cli + " --no-verify -p " + (dir / "c2").string() + quiet));
  }
  // The bytes of a download and of a read at 2400 baud, with the download's waits.
  const double byteMs = std::chrono::duration<double, std::milli>(quintava::kWireByteTime).count();
  const double downloadLimit = quintava::kDownloadWireBytes * byteMs + quintava::kHeaderWaitMs +
                               quintava::kStepBlocks * quintava::kBlockWaitMs;
  const double readLimit = quintava::kReadWireBytes * byteMs;
  const std::string n = " (median of " + std::to_string(repeats) + ")";
  printRow("quintava-cli write and verify, eight controllers at once" + n, median(all), "ms", median(one),
           "one controller", 1.1, true);
  printRow("quintava-cli write and verify, one controller" + n, median(one), "ms", downloadLimit + readLimit,
           "line limit", 1.1, true);
  printRow("quintava-cli write without verify, one controller" + n, median(plain), "ms", downloadLimit,
           "line limit", 1.1, true);
  wires.clear();
  fs::remove_all(dir);
  return 0;
}
