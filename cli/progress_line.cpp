/*
 * Keeps one status line on stderr current while jobs run elsewhere. A thread started by the
 * constructor redraws it about ten times a second from the shared progress objects, and the
 * destructor ends that thread before it wipes the line. The text is built by progressLineText,
 * which tries its wordings from fullest to shortest until one fits.
 */
#include "cli/progress_line.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>

#include "cli/output.h"
#include "files/name_text.h"
#include "model/number_text.h"

namespace quintava::cli {

using jobs::PortTarget;
using jobs::Progress;
using jobs::phaseName;
using jobs::progressText;
using jobs::wholePercent;

// progress[i] belongs to ports[i], so both lists need the same length and order.
std::string progressLineText(const std::vector<PortTarget>& ports, const std::vector<std::unique_ptr<Progress>>& progress,
                             std::size_t width) {
  const std::size_t room = width > 1 ? width - 1 : 0;  // the last column would wrap on some terminals
  const auto fits = [&](const std::string& text) { return text.size() <= room; };
  if (ports.size() == 1) {
    const std::string text = printableText(ports[0].name) + ": " + progressText(*progress[0]);
    if (fits(text)) return text;
  }
  std::string each;
  for (std::size_t i = 0; i < ports.size(); ++i)
    each += (i ? "  " : "") + printableText(ports[i].name) + " " + phaseName(progress[i]->phase) + " " +
            std::to_string(wholePercent(*progress[i])) + "%";
  if (fits(each)) return each;
  std::map<int, int> inPhase;
  int sum = 0;
  for (const auto& p : progress) {
    ++inPhase[p->phase];
    sum += wholePercent(*p);
  }
  // The map is ordered by phase number, so phases keep their order between redraws.
  std::string summary = counted(ports.size(), "port", "ports") + ":";
  bool first = true;
  for (const auto& [phase, n] : inPhase) {
    summary += std::string(first ? " " : ", ") + std::to_string(n) + " " + phaseName(phase);
    first = false;
  }
  // The mean is cut to a whole number: 40% and 65% give 52%. An empty list must not reach the
  // division.
  summary += ", " + std::to_string(progress.empty() ? 0 : sum / static_cast<int>(progress.size())) + "%";
  return summary.substr(0, room);
}

// Only references are kept, so both vectors must outlive this object.
ProgressLine::ProgressLine(const std::vector<PortTarget>& ports, const std::vector<std::unique_ptr<Progress>>& progress,
                           bool shown)
    : ports_(ports), progress_(progress), shown_(shown) {
  if (shown_) thread_ = std::thread([this] { loop(); });
}

ProgressLine::~ProgressLine() {
  done_ = true;
  // Joining first means no redraw can follow the wipe; it may wait out one 100 ms sleep.
  if (thread_.joinable()) thread_.join();
  if (shown_) std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
}

void ProgressLine::loop() {
  while (!done_) {
    std::fprintf(stderr, "\r%s\033[K", progressLineText(ports_, progress_, terminalWidth(STDERR_FILENO)).c_str());
    std::fflush(stderr);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace quintava::cli
