#include "ui/sgr_change.h"

#include <vector>

namespace quintava {
namespace {

using finalcut::FChar;
using finalcut::FColor;

// The parameters of one SGR sequence ("38;5;200" of "\x1b[38;5;200m"), or nothing when it is not one.
std::optional<std::string> parametersOf(const std::string& sequence) {
  if (sequence.size() < 4 || sequence.compare(0, 2, "\x1b[") != 0 || sequence.back() != 'm') return std::nullopt;
  std::string inside = sequence.substr(2, sequence.size() - 3);
  for (const char c : inside)
    if ((c < '0' || c > '9') && c != ';') return std::nullopt;
  return inside;
}

// One attribute as the terminal shows it, with its on and off codes.
struct Mode {
  bool (*of)(const FChar&);
  const char* on;
  const char* off;
};

bool italic(const FChar& c) { return c.attr.bit.italic; }
bool underline(const FChar& c) { return c.attr.bit.underline; }
bool blink(const FChar& c) { return c.attr.bit.blink; }
bool invisible(const FChar& c) { return c.attr.bit.invisible; }
bool crossedOut(const FChar& c) { return c.attr.bit.crossed_out; }
// Reverse and standout are one mode on a terminal whose standout is reverse video.
bool reverse(const FChar& c) { return c.attr.bit.reverse || c.attr.bit.standout; }

// Bold and dim share their off code (22) and so are said together.
constexpr Mode modes[] = {{italic, "3", "23"},    {underline, "4", "24"},   {blink, "5", "25"},
                          {reverse, "7", "27"},  {invisible, "8", "28"},   {crossedOut, "9", "29"}};

class Parameters {
 public:
  void add(const std::string& p) { text_ += (text_.empty() ? "" : ";") + p; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The parameters that set one colour, or nothing when the terminal cannot say it.
std::optional<std::string> colour(FColor c, const std::function<std::string(int)>& encode, const char* defaultCode,
                                  bool defaultColors) {
  if (c == FColor::Default) return defaultColors ? std::optional<std::string>{defaultCode} : std::nullopt;
  if (!encode) return std::nullopt;
  return parametersOf(encode(static_cast<int>(finalcut::FOptiAttr::vga2ansi(c))));
}

bool covered(const FChar& c, const SgrTerminal& terminal) {
  return !c.attr.bit.protect && !c.attr.bit.dbl_underline && !c.attr.bit.pc_charset &&
         (!c.attr.bit.standout || terminal.standoutIsReverse);
}

}  // namespace

bool speaksEcma48(const SgrTerminal& terminal, const std::string& sgr0, int colors) {
  // sgr0 may also bring the character set back to ASCII; the alternate set is said on its own here.
  static const std::vector<std::string> resets{"\x1b[m", "\x1b[0m", "\x1b(B\x1b[m", "\x1b(B\x1b[0m", "\x1b[m\x0f",
                                               "\x1b[0m\x0f"};
  bool reset = false;
  for (const auto& r : resets) reset = reset || sgr0 == r;
  if (!reset) return false;
  if (colors < 8) return !terminal.foreground && !terminal.background;
  if (!terminal.foreground || !terminal.background) return false;
  if (terminal.foreground(4) != "\x1b[34m" || terminal.background(4) != "\x1b[44m") return false;
  return colors < 16 || (terminal.foreground(12) == "\x1b[94m" && terminal.background(12) == "\x1b[104m");
}

std::optional<std::string> sgrChange(const FChar& shown, const FChar& wanted, const SgrTerminal& terminal) {
  if (!covered(shown, terminal) || !covered(wanted, terminal)) return std::nullopt;

  // Only what changes.
  Parameters changes;
  const auto& was = shown.attr.bit;
  const auto& is = wanted.attr.bit;
  if ((was.bold && !is.bold) || (was.dim && !is.dim)) {
    changes.add("22");
    if (is.bold) changes.add("1");
    if (is.dim) changes.add("2");
  } else {
    if (!was.bold && is.bold) changes.add("1");
    if (!was.dim && is.dim) changes.add("2");
  }
  for (const Mode& m : modes)
    if (m.of(shown) != m.of(wanted)) changes.add(m.of(wanted) ? m.on : m.off);
  const auto fg = colour(wanted.fg_color, terminal.foreground, "39", terminal.defaultColors);
  const auto bg = colour(wanted.bg_color, terminal.background, "49", terminal.defaultColors);
  if (shown.fg_color != wanted.fg_color) {
    if (!fg) return std::nullopt;
    changes.add(*fg);
  }
  if (shown.bg_color != wanted.bg_color) {
    if (!bg) return std::nullopt;
    changes.add(*bg);
  }

  // A reset and all that is on.
  Parameters fromReset;
  fromReset.add("0");
  if (is.bold) fromReset.add("1");
  if (is.dim) fromReset.add("2");
  for (const Mode& m : modes)
    if (m.of(wanted)) fromReset.add(m.on);
  if (wanted.fg_color != FColor::Default) {
    if (!fg) return std::nullopt;
    fromReset.add(*fg);
  }
  if (wanted.bg_color != FColor::Default) {
    if (!bg) return std::nullopt;
    fromReset.add(*bg);
  }

  std::string out;
  if (was.alt_charset != is.alt_charset) {
    const std::string& charset = is.alt_charset ? terminal.enterAltCharset : terminal.exitAltCharset;
    if (charset.empty()) return std::nullopt;
    out = charset;
  }
  const std::string& shorter =
      changes.text().size() <= fromReset.text().size() ? changes.text() : fromReset.text();
  if (!shorter.empty()) out += "\x1b[" + shorter + "m";
  return out;
}

}  // namespace quintava
