/*
 * Turns a port's Progress into a percentage and a line of text, while the job may still be
 * changing it. Its fields are atomic one by one, not as a group, so values read together can
 * belong to different moments; the upper limits below keep such a mix from showing more than the
 * whole.
 */
#include "jobs/progress.h"

#include <algorithm>

#include "device/protocol.h"

namespace quintava::jobs {

const char* phaseName(int phase) {
  switch (phase) {
    case Progress::Waiting: return "waiting";
    case Progress::Settings: return "settings";
    case Progress::Download: return "download";
    case Progress::Verify: return "verify";
    case Progress::Read: return "read";
    case Progress::Done: return "done";
  }
  return "?";
}

int wholePercent(const Progress& p) {
  if (p.phase == Progress::Done) return 100;
  // At least 1, because it divides below.
  const int phases = std::max(1, p.phases.load());
  const int total = p.total;
  const int inPhase = total > 0 ? std::min(100, 100 * p.bytes / total) : 0;
  // In a verified write with one of 2 phases finished and 40 of 103 bytes read back, inPhase is 38
  // and the result (100 + 38) / 2 = 69.
  return std::min(100, (100 * p.finished + inPhase) / phases);
}

std::string progressText(const Progress& p) {
  const int bytes = p.bytes, total = p.total;
  const std::string counted = std::to_string(std::min(bytes, total)) + " of " + std::to_string(total) + " bytes";
  switch (p.phase) {
    case Progress::Download:
      return p.block == 0 ? "download, header, " + counted
                          : "download, block " + std::to_string(p.block) + " of " + std::to_string(kStepBlocks) +
                                ", " + counted;
    case Progress::Verify:
    case Progress::Read:
    case Progress::Settings: return std::string(phaseName(p.phase)) + ", " + counted;
    default: return phaseName(p.phase);
  }
}

}  // namespace quintava::jobs
