/*
 * Samples a process through the text files under /proc, reduces repeated timings to one figure and
 * prints results as tab-separated rows with a verdict. The samplers keep no state, so a caller
 * that wants a rate takes two samples and subtracts. A figure that could not be had is mostly -1,
 * and the row printers turn a negative value into "NOT met" instead of a pass.
 */
#include "measure.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quintava::bench {

long residentKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

long cpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name may hold spaces; the fields after its closing parenthesis are fixed.
  const auto close = all.rfind(')');
  if (close == std::string::npos) return -1;
  // Skipping the parenthesis and the space after it makes the first word read field 3, which is
  // why n starts at 3; utime is then field 14 and stime field 15.
  std::istringstream fields(all.substr(close + 2));
  std::string field;
  long utime = -1, stime = -1;
  for (int n = 3; fields >> field; ++n) {
    if (n == 14) utime = std::stol(field);
    if (n == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return utime < 0 || stime < 0 ? -1 : utime + stime;
}

// Sums over the threads alive now, so one that ends between two samples takes its share out of the
// total. An unreadable task folder gives zeros, not -1.
Activity activity(pid_t pid) {
  Activity a;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = ::opendir(tasks.c_str());
  if (dir == nullptr) return a;
  while (const dirent* e = ::readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    const std::string task = tasks + "/" + e->d_name;
    std::ifstream sched(task + "/schedstat");
    long long ns = 0;
    if (sched >> ns) a.cpuNs += ns;
    std::ifstream status(task + "/status");
    std::string line;
    // Matching at position 0 keeps out the "nonvoluntary_ctxt_switches:" line; 24 is the length of
    // the label.
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) a.wakeups += std::stoll(line.substr(24));
  }
  ::closedir(dir);
  return a;
}

int openFds(pid_t pid) {
  DIR* dir = ::opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
  if (dir == nullptr) return -1;
  int count = 0;
  while (const dirent* e = ::readdir(dir))
    if (e->d_name[0] != '.') ++count;
  ::closedir(dir);
  return count;
}

// Sorts its own copy, so the caller's order stays. An even count averages the middle two: 1, 2, 3,
// 10 gives 2.5.
double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

int intOption(int argc, char** argv, const std::string& name, int fallback) {
  // Stops one short of the end, so a name without a value after it yields the fallback.
  for (int i = 1; i + 1 < argc; ++i)
    if (argv[i] == name) return std::atoi(argv[i + 1]);
  return fallback;
}

std::string scratchDir(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (!::mkdtemp(pattern.data())) {
    std::perror(("mkdtemp " + pattern).c_str());
    std::exit(2);
  }
  return pattern;
}

double milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

namespace {
std::string fixed(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}
}  // namespace

void printRow(const std::string& name, double value, const std::string& unit, double reference,
              const std::string& referenceName, double target, bool ratioTarget) {
  const bool haveRatio = ratioTarget && value >= 0 && reference > 0;
  const double ratio = haveRatio ? value / reference : 0;
  // With ratioTarget, a missing or zero reference is never met: 105 against 100 passes a target of
  // 1.1, 105 against -1 does not. Otherwise only the value is compared.
  const bool met = value >= 0 && (ratioTarget ? haveRatio && ratio <= target : value <= target);
  char ratioText[32] = "-";
  if (haveRatio) std::snprintf(ratioText, sizeof ratioText, "%.3f", ratio);
  const std::string referenceText =
      reference < 0 ? "-" : fixed(reference) + " " + unit + " (" + referenceName + ")";
  char targetNumber[32];
  std::snprintf(targetNumber, sizeof targetNumber, "%g", target);
  const std::string targetText =
      ratioTarget ? std::string("ratio <= ") + targetNumber : std::string("<= ") + targetNumber + " " + unit;
  std::printf("ROW\t%s\t%s %s\t%s\t%s\t%s\t%s\n", name.c_str(), fixed(value).c_str(), unit.c_str(),
              referenceText.c_str(), ratioText, targetText.c_str(), met ? "met" : "NOT met");
  std::fflush(stdout);
}

void printMarginRow(const std::string& name, double value, const std::string& unit, double reference,
                    const std::string& referenceName, double margin) {
  // A reference of 0 is valid here, since nothing is divided: with margin 2, 12 beside 10 is met
  // and 12.5 is not.
  const bool met = value >= 0 && reference >= 0 && value <= reference + margin;
  char targetText[64];
  std::snprintf(targetText, sizeof targetText, "<= reference + %g %s", margin, unit.c_str());
  std::printf("ROW\t%s\t%s %s\t%s %s (%s)\t-\t%s\t%s\n", name.c_str(), fixed(value).c_str(), unit.c_str(),
              fixed(reference).c_str(), unit.c_str(), referenceName.c_str(), targetText, met ? "met" : "NOT met");
  std::fflush(stdout);
}

}  // namespace quintava::bench
