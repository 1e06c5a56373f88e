/*
 * Runs a program on a pseudo-terminal and plays the terminal for it, with libvterm keeping the
 * screen. Output travels from master_ through pump() into output_ and, without the configured
 * questions, into libvterm, whose callbacks note changes and modes. Keys travel through libvterm's
 * encoder to onOutput() and writeAll(). Nothing reads in the background: the screen moves on only
 * when some method pumps, which the reading and waiting methods do themselves. After input,
 * afterInput() waits until idle() is satisfied or, failing that, until the screen has been quiet
 * for a while.
 */
#include "terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace quintava::e2e {

namespace fs = std::filesystem;

namespace {

// Each continuation byte carries six bits and the lead byte the rest: U+2500 gives E2 94 80, from
// 2, 0x14 and 0.
void appendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

int Terminal::onTermProp(int prop, void* value, void* self) {
  auto* t = static_cast<Terminal*>(self);
  const auto* v = static_cast<VTermValue*>(value);
  if (prop == VTERM_PROP_ALTSCREEN) t->altScreen_ = v->boolean;
  if (prop == VTERM_PROP_CURSORVISIBLE) t->cursorVisible_ = v->boolean;
  return 1;
}

// libvterm calls this for encoded keys and for its own replies to the program's queries. While
// burst() collects, the bytes are held back so that several keys can leave in one write.
void Terminal::onOutput(const char* bytes, std::size_t len, void* self) {
  auto* t = static_cast<Terminal*>(self);
  if (t->collecting_) t->collected_.append(bytes, len);
  else t->writeAll(std::string(bytes, len));
}


// The order matters: the argument and environment strings are complete before the child takes
// pointers into them, and the master side is non-blocking before anything pumps.
Terminal::Terminal(const Launch& launch)
    : columns_(launch.columns), rows_(launch.rows), answers_(launch.answers), answersScanned_(answers_.size(), 0) {
  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  vs_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(vs_, 1);
  // libvterm keeps the pointer, not a copy, so the table has to outlive this constructor. It holds
  // nothing of a single Terminal, which arrives as `user` instead.
  static VTermScreenCallbacks callbacks{};
  callbacks.damage = [](VTermRect, void* user) -> int {
    static_cast<Terminal*>(user)->lastChange_ = std::chrono::steady_clock::now();
    return 1;
  };
  callbacks.settermprop = [](VTermProp prop, VTermValue* val, void* user) -> int {
    return Terminal::onTermProp(prop, val, user);
  };
  vterm_screen_set_callbacks(vs_, &callbacks, this);
  vterm_screen_reset(vs_, 1);
  vterm_output_set_callback(vt_, &Terminal::onOutput, this);

  struct winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows_);
  ws.ws_col = static_cast<unsigned short>(columns_);
  std::vector<std::string> envStrings = {
      "PATH=/usr/local/bin:/usr/bin:/bin", "LANG=C.UTF-8", "TERM=" + launch.term,
      "HOME=" + launch.workDir.string(), "COLUMNS=" + std::to_string(columns_),
      "LINES=" + std::to_string(rows_)};
  // The terminal entries come from the tests' own folder first, so a machine with more of them
  // installed (xterm-16color, putty) behaves as one with fewer.
  if (!launch.env.count("TERMINFO")) {
    const fs::path entry =
        fs::path(QUINTAVA_TEST_TERMINFO) / launch.term.substr(0, 1) / launch.term;
    if (launch.term.empty() || !fs::exists(entry))
      throw std::runtime_error("TERM=" + launch.term + " has no entry in tests/e2e/terminfo/terminals.src");
    envStrings.push_back(std::string("TERMINFO=") + QUINTAVA_TEST_TERMINFO);
  }
  // A sanitizer build's settings reach the program under test.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) envStrings.push_back(std::string(name) + "=" + value);
  for (const auto& [k, v] : launch.env) envStrings.push_back(k + "=" + v);
  std::vector<std::string> argStrings = {launch.program};
  argStrings.insert(argStrings.end(), launch.args.begin(), launch.args.end());

  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    if (!launch.workDir.empty() && chdir(launch.workDir.c_str()) != 0) _exit(126);
    std::vector<char*> argv, envp;
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Here the program is a child of the session leader, not the leader itself. SIGHUP is ignored
    // after the fork, so the program does not inherit that. If signal 15 kills the program, the
    // leader exits with 143, and waitForExit() sees a plain exit with endSignal_ 0. While the
    // program stays in the leader's group, the probe examines the leader, which sleeps in
    // waitpid(), so idle() stays false and the quiet times decide.
    if (launch.leaderKeepsHangUp) {
      const pid_t program = fork();
      if (program > 0) {
        signal(SIGHUP, SIG_IGN);
        int status = 0;
        while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
      }
    }
    // No PATH search happens here, and a relative program path counts from workDir, which was
    // entered above. Exit status 127 means this call failed, 126 that workDir could not be
    // entered.
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // pump() reads until nothing is left, so a blocking read would hang it at the end of the output.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  probe_ = std::make_unique<IdleProbe>(master_);
  lastChange_ = lastOutput_ = std::chrono::steady_clock::now();
}

Terminal::~Terminal() {
  // Once waitForExit() has reaped the child, its number may belong to another process, so only an
  // unreaped one is killed.
  if (pid_ > 0 && !exitStatus_) {
    kill(-pid_, SIGKILL);  // the program's whole group: a program under a leader of its own too
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  probe_.reset();
  if (master_ >= 0) close(master_);
  if (vt_) vterm_free(vt_);
}

// The object stays usable: with master_ at -1 poll() sits out its timeout, so pump() becomes a
// plain wait, writes fail at once and the closed probe reports not idle. waitForExit() can still
// follow the program to its end.
void Terminal::hangUp() {
  probe_->close();
  if (master_ >= 0) close(master_);
  master_ = -1;
}

// New input makes an earlier idle sighting worthless, hence the reset. A full buffer is no error:
// the loop waits up to 50 ms for room, then goes on with the rest.
void Terminal::writeAll(const std::string& bytes) {
  idleSeen_.reset();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{master_, POLLOUT, 0};
      poll(&p, 1, 50);
    } else {
      return;  // the program has gone
    }
  }
}

// Waits only for the first bytes, then takes all that is there; false means nothing was read.
// lastOutput_ moves with any bytes, lastChange_ only when libvterm reports damaged cells.
bool Terminal::pump(std::chrono::milliseconds wait) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
  char buf[8192];
  bool any = false;
  for (;;) {
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) break;
    output_.append(buf, static_cast<std::size_t>(n));
    lastOutput_ = std::chrono::steady_clock::now();
    std::string toScreen(buf, static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < answers_.size(); ++i) {
      const auto& [question, answer] = answers_[i];
      std::size_t at;
      // The search covers all output so far, so a question split between two reads is still found.
      // A 4-byte question at offset 10 moves the mark to 14, which keeps it from being answered
      // twice.
      while ((at = output_.find(question, answersScanned_[i])) != std::string::npos) {
        writeAll(answer);
        answersScanned_[i] = at + question.size();
      }
      while ((at = toScreen.find(question)) != std::string::npos) toScreen.erase(at, question.size());
    }
    // This may call back into onOutput(), and so writeAll(), when the output holds a query that
    // libvterm answers.
    vterm_input_write(vt_, toScreen.data(), toScreen.size());
    any = true;
  }
  return any;
}

// Empty cells become spaces and trailing ones are kept, so positions in the string still tell the
// column.
std::string Terminal::row(int y) {
  pump(0ms);
  std::string out;
  for (int x = 0; x < columns_; ++x) {
    VTermScreenCell c{};
    vterm_screen_get_cell(vs_, VTermPos{y, x}, &c);
    if (c.width == 0) continue;  // right half of a wide character
    if (c.chars[0] == 0) {
      out += ' ';
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) appendUtf8(out, c.chars[i]);
  }
  return out;
}

// Each row() may take in new output, so the rows belong to one moment only once the program has
// settled.
std::string Terminal::screen() {
  std::string out;
  for (int y = 0; y < rows_; ++y) out += row(y) + (y + 1 < rows_ ? "\n" : "");
  return out;
}

// A bold A in colour 7 on 4 gives "A/7/4b", a plain blank on 4 gives " //4". The blank's
// foreground is left out because it cannot be seen, so screens that look alike compare equal.
std::vector<std::string> Terminal::shownCells(int columns, int rows) {
  std::vector<std::string> cells;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      const Cell c = cell(x, y);
      const bool blank = c.text == " " && !c.reverse && !c.underline;
      cells.push_back(c.text + "/" + (blank ? "" : std::to_string(c.fg)) + "/" + std::to_string(c.bg) + (c.bold ? "b" : "") +
                      (c.reverse ? "r" : "") + (c.underline ? "u" : ""));
    }
  return cells;
}

Cell Terminal::cell(int x, int y) {
  pump(0ms);
  VTermScreenCell c{};
  vterm_screen_get_cell(vs_, VTermPos{y, x}, &c);
  Cell out;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) appendUtf8(out.text, c.chars[i]);
  if (out.text.empty()) out.text = " ";
  // Only palette colours are taken over; default and RGB colours leave the values a new Cell has.
  if (VTERM_COLOR_IS_INDEXED(&c.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&c.fg)) out.fg = c.fg.indexed.idx;
  if (VTERM_COLOR_IS_INDEXED(&c.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&c.bg)) out.bg = c.bg.indexed.idx;
  out.bold = c.attrs.bold;
  out.reverse = c.attrs.reverse;
  out.underline = c.attrs.underline != 0;
  return out;
}

std::pair<int, int> Terminal::cursor() {
  pump(0ms);
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return {pos.col, pos.row};
}

bool Terminal::contains(const std::string& text) { return find(text).has_value(); }

// Searches row by row from the top, so the first match wins and text wrapped over two rows is not
// found. In "é F10" the text F10 starts at byte 3 but column 2, because é takes two bytes.
std::optional<std::pair<int, int>> Terminal::find(const std::string& text) {
  for (int y = 0; y < rows_; ++y) {
    const std::string r = row(y);
    const auto at = r.find(text);
    if (at == std::string::npos) continue;
    // Turn the byte offset into a column: count UTF-8 lead bytes before it.
    int column = 0;
    for (std::size_t i = 0; i < at; ++i)
      if ((static_cast<unsigned char>(r[i]) & 0xC0) != 0x80) ++column;
    return std::make_pair(column, y);
  }
  return std::nullopt;
}

// The condition is tested before the clock, so it gets one test even with a timeout of zero, and
// another after the last pump.
bool Terminal::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    pump(std::min<std::chrono::milliseconds>(
        20ms, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now)));
  }
}

bool Terminal::waitForText(const std::string& text, std::chrono::milliseconds timeout) {
  return waitFor([&] { return contains(text); }, timeout);
}

bool Terminal::waitForNoText(const std::string& text, std::chrono::milliseconds timeout) {
  return waitFor([&] { return !contains(text); }, timeout);
}

// Callers have to pump between two calls: lastOutput_ moves only there, and the first sighting
// counts only while it is later than the last output read. Input and resize() clear it, so both
// sightings follow the latest thing done to the program.
bool Terminal::idle() {
  const auto now = std::chrono::steady_clock::now();
  if (!probe_->idle()) {
    idleSeen_.reset();
    return false;
  }
  // Seen idle twice with nothing written by it in between: it did not just wake for a last word.
  if (!idleSeen_ || *idleSeen_ <= lastOutput_) {
    idleSeen_ = now;
    return false;
  }
  return true;
}

// An idle program will not bring the text any more, so the wait can end early, and the last
// contains() tells which of the two ended it. Running out of time without the text gives true.
bool Terminal::staysWithout(const std::string& text, std::chrono::milliseconds timeout) {
  return !waitFor([&] { return contains(text) || idle(); }, timeout) || !contains(text);
}

bool Terminal::keepsRunning(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // waitForExit() returns an optional, so this asks whether the program has ended at all; exit
  // status 0 counts too.
  while (std::chrono::steady_clock::now() < deadline && !idle())
    if (waitForExit(5ms)) return false;
  return !waitForExit(0ms);
}

// Without the probe's word: at least 20 ms, then until the screen has been quiet for `quiet`.
void Terminal::settle(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < timeout) {
    pump(5ms);
    if (idle()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start >= 20ms && now - lastChange_ >= quiet) return;
  }
}

// The program reads each key on its own, as when a person types. FINAL CUT tells a lone Esc from
// the start of a sequence by a pause; the program is idle only once that is over, and without the
// probe 200 ms are waited.
void Terminal::afterInput(std::chrono::milliseconds atLeast) {
  const auto start = std::chrono::steady_clock::now();
  // The limit for a screen that does not fall quiet: with the 200 ms of a lone Esc the loop ends
  // after about 1.2 s.
  while (std::chrono::steady_clock::now() - start < atLeast + 1s) {
    pump(5ms);
    if (idle()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start >= std::max<std::chrono::milliseconds>(atLeast, 20ms) && now - lastChange_ >= 60ms) return;
  }
}

constexpr std::chrono::milliseconds kLoneEscapeWait = 200ms;

void Terminal::press(Key key) {
  // The qualified name is needed because the parameter `key` hides the function that makes the
  // Stroke.
  emit(::quintava::e2e::key(key));
  afterInput(key == Key::Escape ? kLoneEscapeWait : 0ms);
}

void Terminal::pressF(int n) {
  vterm_keyboard_key(vt_, static_cast<VTermKey>(VTERM_KEY_FUNCTION(n)), VTERM_MOD_NONE);
  afterInput();
}

void Terminal::pressAlt(char letter) {
  vterm_keyboard_unichar(vt_, static_cast<unsigned char>(letter), VTERM_MOD_ALT);
  afterInput();
}

void Terminal::type(const std::string& text) {
  // Each byte goes out as one code point, which fits ASCII; the bytes of other characters can go
  // through sendRaw().
  for (char c : text) {
    vterm_keyboard_unichar(vt_, static_cast<unsigned char>(c), VTERM_MOD_NONE);
    afterInput();
  }
}

void Terminal::sendRaw(const std::string& bytes) {
  writeAll(bytes);
  afterInput();
}

// Only sends; waiting is left to the callers, which lets burst() line up many strokes. Space has
// no VTermKey and goes as a character, and BackTab is Tab with Shift.
void Terminal::emit(const Stroke& stroke) {
  switch (stroke.kind) {
    case Stroke::Kind::Named: {
      if (stroke.key == Key::Space) {
        vterm_keyboard_unichar(vt_, ' ', VTERM_MOD_NONE);
        return;
      }
      VTermKey k = VTERM_KEY_NONE;
      VTermModifier mod = VTERM_MOD_NONE;
      switch (stroke.key) {
        case Key::Enter: k = VTERM_KEY_ENTER; break;
        case Key::Escape: k = VTERM_KEY_ESCAPE; break;
        case Key::Tab: k = VTERM_KEY_TAB; break;
        case Key::BackTab: k = VTERM_KEY_TAB; mod = VTERM_MOD_SHIFT; break;
        case Key::Backspace: k = VTERM_KEY_BACKSPACE; break;
        case Key::Up: k = VTERM_KEY_UP; break;
        case Key::Down: k = VTERM_KEY_DOWN; break;
        case Key::Left: k = VTERM_KEY_LEFT; break;
        case Key::Right: k = VTERM_KEY_RIGHT; break;
        case Key::Home: k = VTERM_KEY_HOME; break;
        case Key::End: k = VTERM_KEY_END; break;
        case Key::PageUp: k = VTERM_KEY_PAGEUP; break;
        case Key::PageDown: k = VTERM_KEY_PAGEDOWN; break;
        case Key::Space: break;
      }
      vterm_keyboard_key(vt_, k, mod);
      return;
    }
    case Stroke::Kind::Function:
      vterm_keyboard_key(vt_, static_cast<VTermKey>(VTERM_KEY_FUNCTION(stroke.function)), VTERM_MOD_NONE);
      return;
    case Stroke::Kind::Alt:
      vterm_keyboard_unichar(vt_, static_cast<unsigned char>(stroke.letter), VTERM_MOD_ALT);
      return;
    case Stroke::Kind::Text:
      for (char c : stroke.text) vterm_keyboard_unichar(vt_, static_cast<unsigned char>(c), VTERM_MOD_NONE);
      return;
    case Stroke::Kind::Bytes:
      // These bytes bypass libvterm and onOutput(), so the collecting has to be repeated here to
      // keep them in order with the keys of a burst.
      if (collecting_) collected_ += stroke.text;
      else writeAll(stroke.text);
      return;
  }
}

void Terminal::typeKeys(const std::vector<Stroke>& keys) {
  for (const Stroke& s : keys) {
    // type() waits after each character, where emit() would send the whole text at once.
    if (s.kind == Stroke::Kind::Text) {
      type(s.text);
      continue;
    }
    emit(s);
    afterInput(s.kind == Stroke::Kind::Named && s.key == Key::Escape ? kLoneEscapeWait : 0ms);
  }
}

// Without a gap all strokes leave in a single write, so the program can find them waiting
// together. With one, each stroke is written on its own and followed by a fixed sleep, not by a
// wait for the program to react.
void Terminal::burst(const std::vector<Stroke>& keys, std::chrono::milliseconds gap) {
  collecting_ = true;
  collected_.clear();
  for (const Stroke& s : keys) {
    emit(s);
    if (gap > 0ms) {
      writeAll(collected_);
      collected_.clear();
      std::this_thread::sleep_for(gap);
    }
  }
  collecting_ = false;
  writeAll(collected_);
  afterInput();
}

// Sends SGR mouse reports, whose coordinates start at 1: click(4, 2, 0) sends "0;5;3", with M for
// the press and m for the release. The settle() between them gives the program time to act on the
// press first.
void Terminal::click(int x, int y, int button) {
  const std::string at = std::to_string(button) + ";" + std::to_string(x + 1) + ";" + std::to_string(y + 1);
  writeAll("\033[<" + at + "M");
  settle(30ms, 500ms);
  writeAll("\033[<" + at + "m");
  afterInput();
}

// Hits the first character of the first match; false means nothing was clicked.
bool Terminal::clickText(const std::string& text, int button) {
  const auto at = find(text);
  if (!at) return false;
  click(at->first, at->second, button);
  return true;
}

// libvterm and the kernel must both have the new size before the next pump, or the redraw would
// land on a screen of the old size. The ioctl makes the kernel send SIGWINCH; waiting for the
// redraw is left to the caller.
void Terminal::resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vt_, rows_, columns_);
  struct winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows_);
  ws.ws_col = static_cast<unsigned short>(columns_);
  idleSeen_.reset();
  ioctl(master_, TIOCSWINSZ, &ws);
}

// The child can be reaped only once, so its status is kept for later calls. Death by signal 9
// gives 137, and endSignal_ tells that from a program that exited with 137 itself.
std::optional<int> Terminal::waitForExit(std::chrono::milliseconds timeout) {
  if (exitStatus_) return exitStatus_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      pump(50ms);  // what it wrote on the way out
      exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      endSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      return exitStatus_;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    // Draining goes on while waiting, because a program blocked on a full terminal buffer could
    // not reach its exit.
    pump(20ms);
  }
}

// The master side reports the modes of the terminal the program had, also after it has ended.
bool Terminal::cookedWithEcho() const {
  termios modes{};
  if (master_ < 0 || tcgetattr(master_, &modes) != 0) return false;
  const tcflag_t wanted = ICANON | ECHO | ISIG;
  // All three flags must be set; a plain non-zero test would accept a terminal with just one of
  // them.
  return (modes.c_lflag & wanted) == wanted;
}

}  // namespace quintava::e2e
