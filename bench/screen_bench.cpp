// Start-up to the first full frame, resident memory after start-up, key-to-screen latency and idle
// CPU of quintava, each beside the same figure of a minimal FINAL CUT program with a menu bar and a
// status line (bench_minimal_app), measured in the same run.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "measure.h"
#include "pty_screen.h"
#include "wire.h"

using namespace quintava::bench;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kF4 = "\033OS";  // xterm-256color
const std::string kEscape = "\033";
// This is also the start of "Step 10", which does no harm where the dialog opens on its first
// step. Code that moves through the steps searches with a space after the number.
const char* kDialogMark = "Step 1";

// Opens the host end of a fresh pseudo-terminal; its slave's path names the device on the wire.
struct WirePty {
  // The slave's name can be used only after grantpt and unlockpt. If a step before it fails, slave
  // stays empty, and measureEnterToWire() then returns without samples.
  WirePty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) slave = ::ptsname(master);
  }
  ~WirePty() {
    if (master >= 0) ::close(master);
  }
  // Waits for the first byte the program sends; false after timeout. Drains what came.
  bool firstByte(std::chrono::milliseconds timeout) {
    pollfd p{master, POLLIN, 0};
    // A timeout of zero turns the call into a plain drain of whatever is already waiting.
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
    char buf[256];
    while (::read(master, buf, sizeof buf) > 0) {
      // The master is a blocking descriptor, so a further read is made only after this poll has
      // found something. Without it the loop would hang once the program fell silent.
      pollfd again{master, POLLIN, 0};
      if (::poll(&again, 1, 0) <= 0) break;
    }
    return true;
  }
  int master = -1;
  std::string slave;
};

// An empty list gives -1, the same value that marks a figure as not measured in Figures.
double mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? -1 : sum / static_cast<double>(v.size());
}

// Adding 0.5 before the cut rounds to the nearest millisecond: 12.6 becomes 13.1 and prints as 13.
// Each number brings its own leading space, so the text can follow a colon directly.
std::string samplesText(const std::vector<double>& v) {
  std::string text;
  for (double x : v) text += " " + std::to_string(static_cast<int>(x + 0.5));
  return text;
}

// The results of one subject. A figure of -1 was not reached, because measure() returns what it
// has when the program stops responding as expected. The three vectors at the end hold single
// samples in milliseconds, and two of them are filled outside measure().
struct Figures {
  double startupMs = -1;
  double rssKiB = -1;
  double latencyMs = -1;
  double idleMainTicks = -1;
  double idleDialogTicks = -1;
  Activity idleMain, idleDialog;
  double latencyMin = -1, latencyMax = -1;
  std::vector<double> latencies;
  std::vector<double> firstKeyLatencies;
  std::vector<double> escapes;     // Esc to the dialog gone
  std::vector<double> nextSteps;   // Enter on O~K~-Next to the next step on screen
  std::vector<double> wireBytes;   // Enter in the confirmation to the first byte on the wire
};

// One program to measure and how to start it. dir serves as its working directory and its HOME,
// and env is added to the basic environment that PtyScreen builds.
struct Subject {
  std::string name;
  std::string binary;
  std::string dir;
  std::vector<std::string> env;
};

// The counters run from the start of the process, so the activity of a period is the difference of
// two readings.
Activity since(const Activity& before, const Activity& after) {
  return {after.cpuNs - before.cpuNs, after.wakeups - before.wakeups};
}

// The CPU time is the total over the period, while wake-ups are given per second: 25 wake-ups in
// 10 s print as 2.5.
void printActivity(const std::string& who, const std::string& where, const Activity& a, int seconds) {
  std::printf("NOTE\tidle %s, %s: %.2f ms CPU, %.1f wake-ups/s over %d s\n", who.c_str(), where.c_str(),
              static_cast<double>(a.cpuNs) / 1e6, static_cast<double>(a.wakeups) / seconds, seconds);
}

// Both texts have to be on screen at once, so a frame that is only partly drawn does not end the
// start-up time.
bool ready(PtyScreen& s) { return s.contains("F10-Quit") && s.contains("Settings"); }

// Works in two phases. First, a fresh process per round gives start-up, memory and the latency of
// a session's first key. Then one long session gives the repeated key latencies and the idle
// figures. repeats must be at least 1, since the smallest and largest latency are taken from the
// samples without a check for none.
Figures measure(const Subject& who, int repeats, std::chrono::seconds idle) {
  Figures f;
  std::vector<double> startups, rss;
  for (int r = 0; r < repeats; ++r) {
    PtyScreen s(who.binary, who.dir, who.env);
    if (!s.waitFor([&] { return ready(s); }, 10s)) {
      std::printf("NOTE\t%s: no menu bar and status line within 10 s\n", who.name.c_str());
      return f;
    }
    // The time is taken before settle(), whose quiet period would otherwise be counted as
    // start-up. Memory is read after it, when drawing has come to rest.
    startups.push_back(milliseconds(Clock::now() - s.started()));
    s.settle(300ms);
    rss.push_back(static_cast<double>(residentKiB(s.pid())));
    // F4 as the first key of a session, before any dialog has opened and closed.
    const auto k0 = Clock::now();
    s.send(kF4);
    // A first key that opens nothing leaves its sample out and the round goes on, unlike the later
    // presses, where it ends the measurement.
    if (s.waitFor([&] { return s.contains(kDialogMark); }, 5s))
      f.firstKeyLatencies.push_back(milliseconds(Clock::now() - k0));
  }
  f.startupMs = median(startups);
  f.rssKiB = median(rss);

  PtyScreen s(who.binary, who.dir, who.env);
  if (!s.waitFor([&] { return ready(s); }, 10s)) return f;
  s.settle(300ms);
  std::vector<double> latencies;
  // The framework answers a key either at once or at its next loop pass (about 100 ms): a mean
  // over many presses compares the two programs better than a median that flips between the two.
  for (int r = 0; r < repeats * 12; ++r) {
    const auto t0 = Clock::now();
    s.send(kF4);
    if (!s.waitFor([&] { return s.contains(kDialogMark); }, 5s)) {
      std::printf("NOTE\t%s: F4 opened no dialog\n", who.name.c_str());
      return f;
    }
    latencies.push_back(milliseconds(Clock::now() - t0));
    // The text searched for can appear before the rest of the dialog is drawn. Waiting for quiet
    // keeps that remaining output out of the Esc time that follows.
    s.settle(200ms);
    const auto e0 = Clock::now();
    // A lone Esc is also the first byte of longer key sequences, so a program may hold it for a
    // while before acting on it. That wait is part of this figure.
    s.send(kEscape);
    if (!s.waitFor([&] { return !s.contains(kDialogMark); }, 5s)) {
      std::printf("NOTE\t%s: Esc did not close the dialog\n", who.name.c_str());
      return f;
    }
    f.escapes.push_back(milliseconds(Clock::now() - e0));
    s.settle(200ms);
  }
  double sum = 0;
  for (double v : latencies) sum += v;
  f.latencyMs = sum / static_cast<double>(latencies.size());
  // Copied before the sort below, so the printed samples stay in the order of the presses.
  f.latencies = latencies;
  std::sort(latencies.begin(), latencies.end());
  f.latencyMin = latencies.front();
  f.latencyMax = latencies.back();

  // The idle period begins only after half a second without output, so that the work of closing
  // the last dialog is not counted as idle CPU.
  s.settle(500ms);
  long t0 = cpuTicks(s.pid());
  Activity a0 = activity(s.pid());
  // Reading goes on during the idle period, so a program that redraws by itself is never held up
  // by a full terminal buffer. The reading costs CPU in the benchmark's process, not in the one
  // being measured.
  s.drainFor(idle);
  f.idleMainTicks = static_cast<double>(cpuTicks(s.pid()) - t0);
  f.idleMain = since(a0, activity(s.pid()));
  // The same idle measurement again with the dialog left open. If it does not open, the
  // main-screen figures are kept and the dialog's stay unset.
  s.send(kF4);
  if (!s.waitFor([&] { return s.contains(kDialogMark); }, 5s)) return f;
  s.settle(500ms);
  t0 = cpuTicks(s.pid());
  a0 = activity(s.pid());
  s.drainFor(idle);
  f.idleDialogTicks = static_cast<double>(cpuTicks(s.pid()) - t0);
  f.idleDialog = since(a0, activity(s.pid()));
  return f;
}

// Enter on the focused O~K~-Next button, many times over, each to the next step on screen.
std::vector<double> measureNextStep(const Subject& who, int presses) {
  // Samples gathered before a failure are returned, so the list can be shorter than presses, or
  // empty when the program or its dialog did not appear.
  std::vector<double> samples;
  PtyScreen s(who.binary, who.dir, who.env);
  if (!s.waitFor([&] { return ready(s); }, 10s)) return samples;
  s.settle(300ms);
  s.send(kF4);
  if (!s.waitFor([&] { return s.contains("Step 1 "); }, 5s)) return samples;
  s.settle(200ms);
  for (int step = 2; step <= presses + 1; ++step) {
    // The trailing space tells the steps apart: "Step 2 " is not found in "Step 20 ". With 20
    // presses the loop looks for steps 2 to 21.
    const std::string next = "Step " + std::to_string(step) + " ";
    const auto t0 = Clock::now();
    s.send("\r");
    if (!s.waitFor([&] { return s.contains(next); }, 5s)) {
      std::printf("NOTE\t%s: Enter did not show %s\n", who.name.c_str(), next.c_str());
      break;
    }
    samples.push_back(milliseconds(Clock::now() - t0));
    s.settle(150ms);
  }
  return samples;
}

// Enter on the confirmation's first button to the first byte on the wire. quintava: Connect, Write
// data to device, Enter in "Download data to device"; the silent line then reports a communication
// error, which Enter closes. The minimal program writes its byte on Enter in its dialog.
std::vector<double> measureEnterToWire(const Subject& who, bool isQuintava, int repeats) {
  std::vector<double> samples;
  WirePty wire;
  if (wire.slave.empty()) return samples;
  // Works on a copy, because the caller's Subject is used for other measurements. The old port
  // setting has to go first: PtyScreen appends variables without replacing, and two entries of one
  // name would leave it to the program's lookup which port it opens.
  Subject on = who;
  on.env.erase(std::remove_if(on.env.begin(), on.env.end(),
                              [](const std::string& e) { return e.rfind("QUINTAVA_COM1=", 0) == 0; }),
               on.env.end());
  on.env.push_back(isQuintava ? "QUINTAVA_COM1=" + wire.slave : "BENCH_WIRE=" + wire.slave);
  PtyScreen s(on.binary, on.dir, on.env);
  if (!s.waitFor([&] { return ready(s); }, 10s)) return samples;
  s.settle(300ms);
  for (int r = 0; r < repeats; ++r) {
    if (isQuintava) {
      s.send("\033c");  // Alt-C
      if (!s.waitFor([&] { return s.contains("Write data to device"); }, 5s)) break;
      s.settle(100ms);
      s.send("\r");
      if (!s.waitFor([&] { return s.contains("Download data to device"); }, 5s)) break;
    } else {
      s.send(kF4);
      if (!s.waitFor([&] { return s.contains("Step 1 "); }, 5s)) break;
    }
    s.settle(200ms);
    const auto t0 = Clock::now();
    s.send("\r");
    // Only the wire is watched here. The screen is not read until the byte has come, so drawing
    // does not enter the time.
    if (!wire.firstByte(3s)) {
      std::printf("NOTE\t%s: nothing reached the wire\n", who.name.c_str());
      break;
    }
    samples.push_back(milliseconds(Clock::now() - t0));
    if (isQuintava) {
      // Nobody answers on this wire, so the program first has to give up waiting before the
      // message appears, hence a longer limit than for the other screens.
      if (!s.waitFor([&] { return s.contains("Communication error !"); }, 6s)) break;
      s.settle(100ms);
      s.send("\r");
      // The message must be gone before the next round, or that round would find the old one and
      // take it for its own.
      if (!s.waitFor([&] { return !s.contains("Communication error !"); }, 5s)) break;
    }
    s.settle(300ms);
    // Throws away bytes that came after the first one, which the next round would otherwise take
    // for an instant answer.
    wire.firstByte(0ms);
  }
  return samples;
}

}  // namespace

int main(int argc, char** argv) {
  // Defaults give 5 start-ups and 60 dialog openings per subject, and two idle periods of 10 s
  // each.
  const int repeats = intOption(argc, argv, "--repeats", 5);
  const int idleSeconds = intOption(argc, argv, "--idle-seconds", 10);
  bool knobs = false;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--knobs") knobs = true;
  const std::string dir = scratchDir("quintava-bench");
  const std::string link = dir + "/com1";
  // quintava starts on its main screen: a port configured, and a controller on it.
  std::ofstream(dir + "/quintava.cfg", std::ios::binary) << "Serialport: COM1";
  ControllerSetup setup;
  setup.pace = false;
  setup.workDir = dir;
  Wire wire(link, false);
  wire.attach(startEngineController(setup));

  // The controller is attached before quintava first starts, as its environment names the port at
  // link. The minimal program needs no port for the general figures.
  const Subject app{"quintava", QUINTAVA_BINARY, dir, {"QUINTAVA_COM1=" + link}};
  const Subject minimal{"minimal", MINIMAL_BINARY, dir, {}};
  Figures q = measure(app, repeats, std::chrono::seconds(idleSeconds));
  Figures m = measure(minimal, repeats, std::chrono::seconds(idleSeconds));
  // The extra variable goes into a copy used for the next-step figure alone, so the other figures
  // of the minimal program are taken without it.
  Subject minimalWithButton = minimal;
  minimalWithButton.env.push_back("BENCH_BUTTON=1");
  // These run after both measure() calls, each in a session of its own, and fill the vectors that
  // measure() leaves empty.
  q.nextSteps = measureNextStep(app, 4 * repeats);
  m.nextSteps = measureNextStep(minimalWithButton, 4 * repeats);
  q.wireBytes = measureEnterToWire(app, true, repeats);
  m.wireBytes = measureEnterToWire(minimal, false, repeats);

  const std::string n = " (median of " + std::to_string(repeats) + ")";
  printRow("start-up to menu bar + status line" + n, q.startupMs, "ms", m.startupMs, "minimal FINAL CUT", 1.5, true);
  printRow("resident memory after start-up" + n, q.rssKiB, "KiB", m.rssKiB, "minimal FINAL CUT", 1.5, true);
  // The count in the label repeats the factor 12 of the loop in measure(); the two have to change
  // together.
  printRow("F4 to dialog on screen" + std::string(" (mean of ") + std::to_string(12 * repeats) + ")",
           q.latencyMs, "ms", m.latencyMs, "minimal FINAL CUT", 1.5, true);
  // The label gives the number of samples actually taken for quintava, which is below 4 * repeats
  // if a press got no answer. The minimal program's count can differ.
  printRow("Enter on OK-Next to the next step on screen (mean of " + std::to_string(q.nextSteps.size()) + ")",
           mean(q.nextSteps), "ms", mean(m.nextSteps), "minimal FINAL CUT", 10, false);
  printRow("Esc to the dialog gone (mean of " + std::to_string(q.escapes.size()) + ")", mean(q.escapes), "ms",
           mean(m.escapes), "minimal FINAL CUT", 50, false);
  printRow("Enter in the confirmation to the first byte on the wire (mean of " + std::to_string(q.wireBytes.size()) +
               ")",
           mean(q.wireBytes), "ms", mean(m.wireBytes), "minimal FINAL CUT", 10, false);
  const std::string idle = " " + std::to_string(idleSeconds) + " s";
  // Ticks are totals for the whole idle period, so they can be compared only between runs of the
  // same --idle-seconds.
  printRow("idle CPU, main screen," + idle, q.idleMainTicks, "ticks", m.idleMainTicks, "minimal FINAL CUT", 0, false);
  printRow("idle CPU, dialog open," + idle, q.idleDialogTicks, "ticks", m.idleDialogTicks, "minimal FINAL CUT", 0, false);
  // The cast comes before the division, so fractions survive: 7 wake-ups in 10 s give 0.7, not 0.
  const auto perSecond = [idleSeconds](const Activity& a) { return static_cast<double>(a.wakeups) / idleSeconds; };
  printRow("idle wake-ups, main screen," + idle, perSecond(q.idleMain), "/s", perSecond(m.idleMain),
           "minimal FINAL CUT", 1, false);
  printRow("idle wake-ups, dialog open," + idle, perSecond(q.idleDialog), "/s", perSecond(m.idleDialog),
           "minimal FINAL CUT", 1, false);
  for (const Figures* f : {&q, &m}) {
    const char* who = f == &q ? "quintava" : "minimal";
    std::printf("NOTE\tEnter to next step samples, %s (ms):%s\n", who, samplesText(f->nextSteps).c_str());
    std::printf("NOTE\tEsc samples, %s (ms):%s\n", who, samplesText(f->escapes).c_str());
    std::printf("NOTE\tEnter to the wire samples, %s (ms):%s\n", who, samplesText(f->wireBytes).c_str());
  }
  for (const Figures* f : {&q, &m}) {
    const std::string samples = samplesText(f->latencies);
    const std::string first = samplesText(f->firstKeyLatencies);
    std::printf("NOTE\tF4 latency samples, %s (ms, in order):%s; as the first key of a session:%s\n",
                f == &q ? "quintava" : "minimal", samples.c_str(), first.c_str());
  }
  printActivity("quintava", "main screen", q.idleMain, idleSeconds);
  printActivity("quintava", "dialog open", q.idleDialog, idleSeconds);
  printActivity("minimal", "main screen", m.idleMain, idleSeconds);
  printActivity("minimal", "dialog open", m.idleDialog, idleSeconds);
  // Each variant runs the whole of measure(), idle periods included. Six variants with two periods
  // of 10 s add up to 120 s of idling at the defaults, which is why they run only on request.
  if (knobs) {
    // The minimal program on the program's own application class: what that class adds.
    const Subject withEdit{"minimal, dialog with a focused line edit", MINIMAL_BINARY, dir, {"BENCH_DIALOG_LINE_EDIT=1"}};
    const Figures e = measure(withEdit, repeats, std::chrono::seconds(idleSeconds));
    const std::string editSamples = samplesText(e.latencies);
    std::printf("NOTE\tminimal, dialog with a focused line edit: F4 mean %.1f ms:%s\n", e.latencyMs,
                editSamples.c_str());
    const Subject redrawn{"minimal, status line redrawn before the dialog", MINIMAL_BINARY, dir, {"BENCH_REDRAW_STATUS=1"}};
    const Figures r = measure(redrawn, repeats, std::chrono::seconds(idleSeconds));
    const std::string redrawSamples = samplesText(r.latencies);
    std::printf("NOTE\tminimal, status line redrawn before the dialog opens: F4 mean %.1f ms:%s\n", r.latencyMs,
                redrawSamples.c_str());
    const Subject shell{"minimal on quintava::Application", MINIMAL_SHELL_BINARY, dir, {}};
    const Figures k = measure(shell, repeats, std::chrono::seconds(idleSeconds));
    const std::string samples = samplesText(k.latencies);
    std::printf("NOTE\tminimal on quintava::Application: start-up %.1f ms, %.0f KiB, F4 mean %.1f ms:%s\n",
                k.startupMs, k.rssKiB, k.latencyMs, samples.c_str());
    // The framework's input loop settings tried on the minimal program: wake-ups and key latency.
    for (const char* blocking : {"20000", "100000", "1000000"}) {
      // The setting reaches the program through its environment, so each value needs a new
      // process, which measure() starts anyway. The values stay strings because they are only
      // joined into text.
      const Subject tried{"minimal", MINIMAL_BINARY, dir, {std::string("BENCH_READ_BLOCKING_US=") + blocking}};
      const Figures k = measure(tried, repeats, std::chrono::seconds(idleSeconds));
      std::printf("NOTE\tminimal with read blocking %s us: F4 %.1f ms (%.1f..%.1f), idle main %.0f ticks "
                  "%.2f ms %.1f wake-ups/s, dialog %.0f ticks %.2f ms %.1f wake-ups/s\n",
                  blocking, k.latencyMs, k.latencyMin, k.latencyMax, k.idleMainTicks,
                  k.idleMain.cpuNs / 1e6, static_cast<double>(k.idleMain.wakeups) / idleSeconds,
                  k.idleDialogTicks, k.idleDialog.cpuNs / 1e6,
                  static_cast<double>(k.idleDialog.wakeups) / idleSeconds);
    }
  }
  // Lets a reader turn ticks into time: at 100 ticks a second one tick is 10 ms, so 3 ticks are
  // about 30 ms of CPU.
  std::printf("NOTE\tone tick = %ld ms\n", 1000 / ::sysconf(_SC_CLK_TCK));
  // The PtyScreen objects are gone by now and their programs killed and reaped, so no measured
  // program still has this as its working directory.
  std::filesystem::remove_all(dir);
  return 0;
}
