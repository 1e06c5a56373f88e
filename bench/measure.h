#pragma once
// What the benchmarks read about a process, and the one row format bench/run turns into the table.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace quintava::bench {

// VmRSS in KiB from /proc/PID/status, or -1.
long residentKiB(pid_t pid);
// utime + stime in clock ticks from /proc/PID/stat, or -1.
long cpuTicks(pid_t pid);
// CPU time in ns and voluntary context switches (sleeps that ended), summed over the threads from
// /proc/PID/task/*/schedstat and status: finer than ticks, for telling a quiet loop from none.
struct Activity {
  long long cpuNs = 0;
  long long wakeups = 0;
};
Activity activity(pid_t pid);
// Entries in /proc/PID/fd, or -1.
int openFds(pid_t pid);

// The number after NAME on the command line ("--repeats 5"), else fallback.
int intOption(int argc, char** argv, const std::string& name, int fallback);
// A new folder /tmp/PREFIX-XXXXXX; the benchmark stops with a message when it cannot be made.
std::string scratchDir(const std::string& prefix);

double median(std::vector<double> values);
double milliseconds(std::chrono::steady_clock::duration d);

// One line "ROW<TAB>name<TAB>value<TAB>unit<TAB>reference<TAB>ratio<TAB>target<TAB>verdict".
// reference < 0 prints "-"; ratio is value/reference when both are positive, else the value itself
// compared against target as an absolute bound (for tick counts, whose reference may be 0).
void printRow(const std::string& name, double value, const std::string& unit, double reference,
              const std::string& referenceName, double target, bool ratioTarget);

// The same line for a figure that may exceed its reference by at most `margin` (in its unit).
void printMarginRow(const std::string& name, double value, const std::string& unit, double reference,
                    const std::string& referenceName, double margin);

}  // namespace quintava::bench
