// Bytes on the wire: what quintava writes to its terminal for a key in the overview, O~K~-Next in
// the step editor, a dialog closed, a resize and its first screen, at 80x25, 250x80 and 400x120,
// each beside what mc (and vim, in the notes) writes for the same kind of change in the same run;
// and the time from a key to its whole answer on a line of 9600 and 115200 baud. Bytes are exact;
// times are ratios. Programs not installed are left out with a note.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "measure.h"
#include "pty_screen.h"

using namespace quintava::bench;
using namespace std::chrono_literals;
using Size = PtyScreen::Size;

namespace {

// Keys as xterm sends them once a program has asked for its keypad (as mc and vim do).
const std::string kF4 = "\033OS", kF5 = "\033[15~", kDown = "\033OB", kUp = "\033OA", kRight = "\033OC";
const std::string kInsert = "\033[2~", kUndo = "\033\177", kCtrlC = "\003", kCtrlV = "\026", kCtrlL = "\014";
const std::string kShiftRight = "\033[1;2C";
constexpr auto kQuiet = 400ms;     // no byte for this long: the program has answered
constexpr auto kStartQuiet = 800ms;

// A program as the bench starts it, in a folder prepared for it.
struct Subject {
  std::string name, program;
  std::vector<std::string> args;
  // Keys that bring it to where the measured keys act (the overview, a panel of files, a file).
  std::string toPlace;
};

std::string prepareFolder() {
  const std::string dir = scratchDir("quintava-bytes");
  std::ofstream(dir + "/quintava.cfg") << "Serialport: COM1";
  // Forty steps of short delays, blocks a few cells wide as a real program's are, and room for the
  // step that Insert and Ctrl-V add.
  std::ofstream program(dir + "/forty.dat", std::ios::binary);
  program << "TarvolindQuintava\r\n";
  for (int i = 0; i < 50; ++i) program << (i * 37) % 256 << ' ' << 1 + i % 9 << "\r\n";
  program << 40;
  program.close();
  for (int i = 0; i < 60; ++i) std::ofstream(dir + "/file" + std::to_string(i) + ".txt") << "line\n";
  std::ofstream lines(dir + "/lines.txt");
  for (int i = 0; i < 500; ++i) lines << "line " << i << " of a text to move about in\n";
  return dir;
}

bool installed(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

// A pseudo-terminal that nobody answers on, as quintava's COM1: the program starts on its main
// screen without a port message.
struct SilentLine {
  SilentLine() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) path = ::ptsname(master);
  }
  ~SilentLine() {
    if (master >= 0) ::close(master);
  }
  int master = -1;
  std::string path;
};

class Session {
 public:
  Session(const Subject& s, const std::string& dir, Size size)
      : screen_(s.program, dir, {"QUINTAVA_COM1=" + line_.path}, s.args, size) {
    screen_.settle(kStartQuiet);
    first_ = screen_.bytes();
    if (!s.toPlace.empty()) bytesFor(s.toPlace);
  }
  std::size_t firstScreen() const { return first_; }
  // Bytes the program writes for `keys` until it is quiet again.
  double bytesFor(const std::string& keys) {
    const std::size_t before = screen_.bytes();
    screen_.send(keys);
    screen_.settle(kQuiet);
    return static_cast<double>(screen_.bytes() - before);
  }
  double bytesForResize(Size size) {
    const std::size_t before = screen_.bytes();
    screen_.resize(size);
    screen_.settle(kQuiet);
    return static_cast<double>(screen_.bytes() - before);
  }
  // Milliseconds from `keys` to the last byte of their answer, the output read at `baud`: the
  // median of five presses.
  double msAtBaud(const std::string& keys, int baud) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
      screen_.settle(kQuiet);
      screen_.setBaud(baud);
      const auto sent = std::chrono::steady_clock::now();
      screen_.send(keys);
      screen_.settle(kQuiet);
      screen_.setBaud(0);
      times.push_back(screen_.lastByte() > sent ? milliseconds(screen_.lastByte() - sent) : 0);
    }
    return median(times);
  }

 private:
  SilentLine line_;
  PtyScreen screen_;
  std::size_t first_ = 0;
};

std::string sizeText(Size s) { return std::to_string(s.columns) + "x" + std::to_string(s.rows); }

void note(const std::string& text) {
  std::printf("NOTE\t%s\n", text.c_str());
  std::fflush(stdout);
}

// One figure of quintava beside mc's, with vim's in a note; `target` is the ratio to mc allowed.
void row(const std::string& what, double quintava, double mc, double vim, const std::string& unit, double target) {
  printRow(what, quintava, unit, mc, "mc", target, true);
  if (vim >= 0) note(what + ": vim " + std::to_string(static_cast<long>(vim)) + " " + unit);
}

}  // namespace

int main() {
  const std::string dir = prepareFolder();
  const Subject quintava{"quintava", QUINTAVA_BINARY, {"forty.dat"}, kF5};
  const Subject mc{"mc", "/usr/bin/mc", {"-u", "-X"}, ""};
  const Subject vim{"vim", "/usr/bin/vim", {"-u", "NONE", "-N", "-n", "lines.txt"}, ""};
  const bool haveMc = installed(mc.program), haveVim = installed(vim.program);
  if (!haveMc) note("bytes: mc is not installed; its figures left out");
  if (!haveVim) note("bytes: vim is not installed; its figures left out");
  const auto open = [&](const Subject& s, bool have, Size size) {
    return have ? std::make_unique<Session>(s, dir, size) : nullptr;
  };

  for (const Size size : {Size{80, 25}, Size{250, 80}, Size{400, 120}}) {
    const std::string at = " at " + sizeText(size);
    // The first screen: quintava on its main screen, mc on its panels, vim on a file.
    {
      Session q({quintava.name, quintava.program, quintava.args, ""}, dir, size);
      auto m = open(mc, haveMc, size);
      auto v = open(vim, haveVim, size);
      row("bytes of the first screen" + at, static_cast<double>(q.firstScreen()), m ? static_cast<double>(m->firstScreen()) : -1,
          v ? static_cast<double>(v->firstScreen()) : -1, "B", 1.0);
    }
    // A key: in the overview beside the panel's cursor moving a line in mc (and vim's cursor).
    Session q(quintava, dir, size);
    auto m = open(mc, haveMc, size);
    auto v = open(vim, haveVim, size);
    const double mcKey = m ? m->bytesFor(kDown) : -1;
    const double vimKey = v ? v->bytesFor("j") : -1;
    std::string toDelayRow, back;
    for (int i = 0; i < 8; ++i) toDelayRow += kDown, back += kUp;
    struct Key {
      const char* name;
      std::string before, keys;  // keys to get there, the key measured
      bool onDelayRow;
    };
    const Key keys[] = {
        {"Space", "", " ", false},     {"Right", "", kRight, false}, {"a digit", "", "7", true},
        {"Insert", "", kInsert, false}, {"Ctrl-V", kShiftRight + kCtrlC, kCtrlV, false}, {"undo", "", kUndo, false},
    };
    for (const Key& key : keys) {
      if (key.onDelayRow) q.bytesFor(toDelayRow);
      if (!key.before.empty()) q.bytesFor(key.before);
      row(std::string("bytes of an overview key, ") + key.name + at, q.bytesFor(key.keys), mcKey, vimKey, "B", 1.0);
      if (key.onDelayRow) q.bytesFor(back);
    }
    // The step editor (Esc leaves the overview): O~K~-Next, then the dialog closed beside mc's
    // make-folder dialog closed.
    q.bytesFor("\033");
    q.bytesFor(kF4);
    row("bytes of OK-Next in the step editor" + at, q.bytesFor("\033k"), mcKey, vimKey, "B", 1.0);
    const double closed = q.bytesFor("\033");
    double mcClosed = -1;
    if (m) {
      m->bytesFor("\033[18~");  // F7: make a folder
      mcClosed = m->bytesFor("\033\033");
    }
    row("bytes of a dialog closed" + at, closed, mcClosed, -1, "B", 1.0);
  }

  // A resize from the smallest size to the largest and back, each program on its first screen.
  {
    Session q({quintava.name, quintava.program, quintava.args, ""}, dir, Size{});
    auto m = open(mc, haveMc, Size{});
    auto v = open(vim, haveVim, Size{});
    for (const Size size : {Size{400, 120}, Size{80, 25}}) {
      row("bytes of a resize to " + sizeText(size), q.bytesForResize(size), m ? m->bytesForResize(size) : -1,
          v ? v->bytesForResize(size) : -1, "B", 1.0);
    }
  }

  // The time from a key to its whole answer on a slow line: a key in the overview (a line moved in
  // mc, in vim) and a whole screen drawn again (Ctrl-L in each).
  for (const int baud : {9600, 115200}) {
    Session q(quintava, dir, Size{});
    auto m = open(mc, haveMc, Size{});
    auto v = open(vim, haveVim, Size{});
    const std::string at = " at " + std::to_string(baud) + " baud";
    row("ms from Space in the overview to its answer" + at, q.msAtBaud(" ", baud), m ? m->msAtBaud(kDown, baud) : -1,
        v ? v->msAtBaud("j", baud) : -1, "ms", 1.0);
    row("ms from Ctrl-L to the whole screen" + at, q.msAtBaud(kCtrlL, baud), m ? m->msAtBaud(kCtrlL, baud) : -1,
        v ? v->msAtBaud(kCtrlL, baud) : -1, "ms", 1.0);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
