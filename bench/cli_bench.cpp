// quintava-cli against quintava-sim controllers at 2400 baud: one controller beside four at once,
// and a write with its verify beside the line limit of the bytes it moves.
#include <sys/wait.h>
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

using namespace quintava::bench;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

// quintava-sim on a pseudo-terminal behind `link`, paced as a real controller.
struct Sim {
  Sim(const fs::path& link, const fs::path& eeprom) : link_(link) {
    pid_ = ::fork();
    if (pid_ == 0) {
      (void)!std::freopen("/dev/null", "w", stdout);
      ::execl(QUINTAVA_SIM_BINARY, QUINTAVA_SIM_BINARY, "--link", link.c_str(), "--eeprom", eeprom.c_str(), "--quiet",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 500 && !fs::exists(link); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~Sim() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  fs::path link_;
  pid_t pid_ = -1;
};

double timed(const std::string& command) {
  const auto t0 = Clock::now();
  const int status = std::system(command.c_str());
  const double ms = milliseconds(Clock::now() - t0);
  return status == 0 ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
  int repeats = 5;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--repeats") repeats = std::atoi(argv[i + 1]);
  char pattern[] = "/tmp/quintava-cli-bench-XXXXXX";
  const fs::path dir = ::mkdtemp(pattern);
  {
    std::ofstream prog(dir / "prog.dat", std::ios::binary);
    prog << "TarvolindQuintava\r\n";
    for (int i = 0; i < 50; ++i) prog << (i % 7) << " " << (i % 99 + 1) << "\r\n";
    prog << "50";
  }
  std::vector<std::unique_ptr<Sim>> sims;
  std::string four;
  for (int n = 1; n <= 4; ++n) {
    const fs::path link = dir / ("c" + std::to_string(n));
    sims.push_back(std::make_unique<Sim>(link, dir / ("e" + std::to_string(n))));
    four += " -p " + link.string();
  }
  const std::string cli = std::string("cd ") + dir.string() + " && " + QUINTAVA_CLI_BINARY + " write prog.dat";
  const std::string quiet = " >/dev/null 2>&1";
  std::vector<double> one, all, plain;
  for (int r = 0; r < repeats; ++r) {
    one.push_back(timed(cli + " -p " + (dir / "c1").string() + quiet));
    all.push_back(timed(cli + four + quiet));
    plain.push_back(timed(cli + " --no-verify -p " + (dir / "c2").string() + quiet));
  }
  // The bytes of a download and of a read at 2400 baud, with the download's waits.
  const double downloadLimit = 133 * 10 * 1000.0 / 2400 + 200;
  const double readLimit = 103 * 10 * 1000.0 / 2400;
  const std::string n = " (median of " + std::to_string(repeats) + ")";
  printRow("quintava-cli write and verify, four controllers at once" + n, median(all), "ms", median(one),
           "one controller", 1.1, true);
  printRow("quintava-cli write and verify, one controller" + n, median(one), "ms", downloadLimit + readLimit,
           "line limit", 1.1, true);
  printRow("quintava-cli write without verify, one controller" + n, median(plain), "ms", downloadLimit,
           "line limit", 1.1, true);
  sims.clear();
  fs::remove_all(dir);
  return 0;
}
