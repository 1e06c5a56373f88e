// A download of the benchmarks' program and its read back, by hand on the port LINK: the process
// whose CPU is quintava-cli's reference (what the same I/O costs in a process of its own).
#include <cstdio>

#include "raw_exchange.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_raw_exchange LINK\n");
    return 2;
  }
  quintava::bench::RawExchange raw(argv[1]);
  const auto program = quintava::bench::benchProgram();
  return raw.ok() && raw.download(program, quintava::DeviceSettings{}) && raw.read() ? 0 : 1;
}
