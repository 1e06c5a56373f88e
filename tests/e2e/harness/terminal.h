#pragma once
// Runs a program in a pseudo-terminal and reads its screen through a real terminal emulator
// (libvterm), so a test can type, click and look as a person at the keyboard would.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "idle_probe.h"
#include "support/scratch.h"

struct VTerm;
struct VTermScreen;

namespace quintava::e2e {

using namespace std::chrono_literals;

enum class Key { Enter, Escape, Tab, BackTab, Backspace, Up, Down, Left, Right, Home, End, PageUp, PageDown, Space };

// One key of a key list: a named key, an F-key, an Alt+letter or printable text (one key per character).
struct Stroke {
  enum class Kind { Named, Function, Alt, Text, Bytes } kind = Kind::Named;
  Key key = Key::Enter;
  int function = 0;
  char letter = 0;
  std::string text;
};
inline Stroke key(Key k) { return {Stroke::Kind::Named, k, 0, 0, {}}; }
inline Stroke fkey(int n) { return {Stroke::Kind::Function, Key::Enter, n, 0, {}}; }
inline Stroke alt(char c) { return {Stroke::Kind::Alt, Key::Enter, 0, c, {}}; }
inline Stroke text(std::string s) { return {Stroke::Kind::Text, Key::Enter, 0, 0, std::move(s)}; }
// One key as the terminal's bytes, sent together (Shift+Right is "\033[1;2C", Ctrl-C "\x03").
inline Stroke bytesOf(std::string s) { return {Stroke::Kind::Bytes, Key::Enter, 0, 0, std::move(s)}; }

struct Cell {
  std::string text;
  int fg = -1, bg = -1;  // palette indices, -1 when the colour is the default or not indexed
  bool bold = false, reverse = false, underline = false;
};

using test::TempDir;

// A TERM as a test's name: a name may not hold '-'.
struct TermTestName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    std::string name = info.param;
    for (char& c : name)
      if (c == '-') c = '_';
    return name;
  }
};

struct Launch {
  std::string program;                       // path of the binary
  std::vector<std::string> args;
  std::filesystem::path workDir;             // current directory of the program
  std::map<std::string, std::string> env;    // added to a minimal environment (PATH, HOME, LANG, TERM)
  std::string term = "xterm-256color";
  int columns = 80, rows = 25;
  // The program runs under a session leader that keeps a hang-up to itself (ignores SIGHUP and
  // passes nothing on), so the program learns of it only from its input and output.
  bool leaderKeepsHangUp = false;
  // Answers this terminal gives in place of libvterm's own: each time the program writes the first,
  // the second is sent back, and libvterm never sees the question (when it comes in one read).
  std::vector<std::pair<std::string, std::string>> answers;
};

class Terminal {
 public:
  explicit Terminal(const Launch& launch);
  ~Terminal();  // kills the program if it still runs
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Reading the screen.
  std::string row(int y);           // 0-based, trailing blanks kept
  std::string screen();             // all rows joined with '\n'
  Cell cell(int x, int y);
  // Every cell as it shows, row by row: its text, colours and marks; a blank without marks shows
  // its background only, so its text colour is left out.
  std::vector<std::string> shownCells(int columns = 80, int rows = 25);
  bool contains(const std::string& text);
  // Position (column, row) of the first occurrence of text on screen.
  std::optional<std::pair<int, int>> find(const std::string& text);

  // Waiting: pumps the program's output until the condition holds or the deadline passes.
  bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s);
  bool waitForText(const std::string& text, std::chrono::milliseconds timeout = 5s);
  bool waitForNoText(const std::string& text, std::chrono::milliseconds timeout = 5s);
  // Pumps output until the screen has not changed for `quiet`, or the program is idle (IdleProbe):
  // it has read all input and sleeps with no timer near, so nothing more is coming.
  void settle(std::chrono::milliseconds quiet = 150ms, std::chrono::milliseconds timeout = 3s);
  // The program is idle and what it wrote has been read (IdleProbe, seen twice with no output
  // between): false where the probe cannot tell.
  bool idle();
  // For what must not happen: pumps until the program is idle, when nothing more comes, or else
  // for all of `timeout`, and tells whether `text` stayed off the screen / the program ran on.
  bool staysWithout(const std::string& text, std::chrono::milliseconds timeout = 1s);
  bool keepsRunning(std::chrono::milliseconds timeout = 1s);

  // Typing. Each call sends one key and lets the program read it on its own: until the program is
  // idle, or else until the screen has been quiet for a while.
  void press(Key key);
  void pressF(int n);              // F1..F12
  void pressAlt(char letter);
  void type(const std::string& text);  // printable characters, one at a time
  void sendRaw(const std::string& bytes);
  // A key list typed one key at a time, each read on its own, as a person types.
  void typeKeys(const std::vector<Stroke>& keys);
  // The same key list in one write, as a paste, key repeat or a batching link delivers it; or with
  // `gap` between the keys' writes, quicker than the program tells a lone Esc.
  void burst(const std::vector<Stroke>& keys, std::chrono::milliseconds gap = 0ms);
  // Mouse press and release at a 0-based cell; button 0 left, 1 middle, 2 right (SGR 1006 reports).
  void click(int x, int y, int button = 0);
  bool clickText(const std::string& text, int button = 0);

  // The terminal takes a new size, as a window resized by the user (the program gets SIGWINCH).
  void resize(int columns, int rows);

  // The terminal goes away: its master side is closed, as when a window or an SSH link closes.
  void hangUp();

  // The program's end: its exit status, or nullopt when it is still running after the timeout.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout = 5s);
  // The signal that ended the program (killed by it, not an exit status), or 0.
  int endSignal() const { return endSignal_; }
  // Canonical input, echo and signal keys on, as a shell has its terminal.
  bool cookedWithEcho() const;
  bool altScreen() const { return altScreen_; }
  bool cursorVisible() const { return cursorVisible_; }
  // Where the terminal's cursor stands: 0-based (column, row).
  std::pair<int, int> cursor();
  pid_t pid() const { return pid_; }
  // Every byte the program has written to the terminal so far.
  const std::string& output() {
    pump(0ms);
    return output_;
  }

 private:
  bool pump(std::chrono::milliseconds wait);
  // Waits for the program to take what was typed: idle, or after at least `atLeast` (a lone Esc's
  // wait) a quiet screen.
  void afterInput(std::chrono::milliseconds atLeast = 0ms);
  void emit(const Stroke& stroke);  // through libvterm, as the terminal would encode it
  void writeAll(const std::string& bytes);
  static int onTermProp(int prop, void* value, void* self);
  static void onOutput(const char* bytes, std::size_t len, void* self);

  VTerm* vt_ = nullptr;
  VTermScreen* vs_ = nullptr;
  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<int> exitStatus_;
  int endSignal_ = 0;
  int columns_, rows_;
  bool altScreen_ = false, cursorVisible_ = true;
  bool collecting_ = false;  // burst(): libvterm's key bytes are gathered instead of written
  std::string collected_;
  std::string output_;
  std::vector<std::pair<std::string, std::string>> answers_;
  std::vector<std::size_t> answersScanned_;  // where each answer's next search in output_ starts
  std::chrono::steady_clock::time_point lastChange_;
  std::chrono::steady_clock::time_point lastOutput_;  // the last byte read from the program
  std::unique_ptr<IdleProbe> probe_;
  std::optional<std::chrono::steady_clock::time_point> idleSeen_;  // first of the idle sightings in a row
};

}  // namespace quintava::e2e
