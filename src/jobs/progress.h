#pragma once
// A port's phase and the progress its exchange reports, read by a front end while the job runs.
#include <atomic>
#include <string>

namespace quintava::jobs {

struct Progress {
  enum Phase { Waiting, Settings, Download, Verify, Read, Done };
  std::atomic<int> phase{Waiting};
  std::atomic<int> bytes{0};
  std::atomic<int> total{0};
  std::atomic<int> block{0};
  std::atomic<int> phases{1};    // the exchanges this job makes: 2 for a write that is verified
  std::atomic<int> finished{0};  // of them, those already done
  void begin(Phase p) {
    if (phase != Waiting) ++finished;
    bytes = 0;
    block = 0;
    phase = p;
  }
};

// How far the job is as a whole, 0 to 100: a verified write is half done when its download is.
int wholePercent(const Progress& progress);

const char* phaseName(int phase);
// "block 3 of 5, 67 of 133 bytes" while a download runs, "verify, 40 of 103 bytes" and so on.
std::string progressText(const Progress& progress);

}  // namespace quintava::jobs
