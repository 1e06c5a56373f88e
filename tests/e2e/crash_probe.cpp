// Linked with quintava's own main and layers into a test program that can crash for real: once the
// file "crash-now" appears in its current directory, a thread of its own raises the fault the file
// names (segv, bus, fpe, abort) as a bug would. Never part of what is installed.
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr const char* kTrigger = "crash-now";

// The faults are meant: the sanitizers must not report them first, and no value the compiler can
// see may make them undefined (it would drop them).
[[gnu::noinline, gnu::no_sanitize("address", "undefined")]] void writeToAPageNobodyMayTouch() {
  void* page = ::mmap(nullptr, static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)), PROT_NONE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) return;
  *static_cast<volatile char*>(page) = 1;
}

[[gnu::noinline, gnu::no_sanitize("undefined")]] void divideByZero() {
  volatile int dividend = 7, divisor = 0;
  volatile int result = dividend / divisor;
  (void)result;
}

// A page of a file that has since been cut away.
[[gnu::noinline, gnu::no_sanitize("address", "undefined")]] void readPastTheFile() {
  const int fd = ::open("crash-page", O_RDWR | O_CREAT | O_TRUNC, 0600);
  const long page = ::sysconf(_SC_PAGESIZE);
  if (fd < 0 || ::ftruncate(fd, page) != 0) return;
  void* mapped = ::mmap(nullptr, static_cast<std::size_t>(page), PROT_READ, MAP_SHARED, fd, 0);
  if (mapped == MAP_FAILED || ::ftruncate(fd, 0) != 0) return;
  volatile const char* byte = static_cast<const char*>(mapped);
  (void)*byte;
}

void crashWhenTold() {
  // Signals sent to the process are the main thread's; faults stay with this one.
  sigset_t others;
  sigfillset(&others);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT}) sigdelset(&others, fault);
  ::pthread_sigmask(SIG_BLOCK, &others, nullptr);
  for (;;) {
    std::string kind;
    std::getline(std::ifstream(kTrigger), kind);
    if (kind == "segv") writeToAPageNobodyMayTouch();
    else if (kind == "bus") readPastTheFile();
    else if (kind == "fpe") divideByZero();
    else if (kind == "abort") std::abort();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

struct Probe {
  Probe() {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::thread(crashWhenTold).detach();
  }
} probe;

}  // namespace
