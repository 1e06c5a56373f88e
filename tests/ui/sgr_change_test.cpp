// Attribute changes in ECMA-48's own codes, from terminals' real strings (as terminfo holds them).
#include <gtest/gtest.h>

#include "ui/sgr_change.h"

#include <string>

namespace quintava {
namespace {

using finalcut::FChar;
using finalcut::FColor;

// The capability picks one of three forms by colour number: 4 gives 34, 12 gives 94 (12 less 8
// after the 9), and 200 gives 38;5;200. The background string does the same with 4, 10 and 48.
const char* const kXterm256Fg = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
const char* const kXterm256Bg = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";

// The capability is captured by copy, so the returned function does not depend on the caller's
// string.
std::function<std::string(int)> encoder(const std::string& cap) {
  return [cap](int colour) { return finalcut::FTermcap::encodeParameter(cap, colour); };
}

// The full-featured terminal that the other cases start from; tests copy it and change one member
// to see what that member decides.
SgrTerminal xterm256() {
  SgrTerminal t;
  t.foreground = encoder(kXterm256Fg);
  t.background = encoder(kXterm256Bg);
  t.enterAltCharset = "\x1b(0";
  t.exitAltCharset = "\x1b(B";
  t.defaultColors = true;
  t.standoutIsReverse = true;
  return t;
}

// A cell's attributes by letters: b bold, d dim, i italic, u underline, k blink, r reverse,
// s standout, v invisible, x crossed out, a alternate set, p protected, w double underline.
FChar cell(const std::string& attrs, FColor fg = FColor::Default, FColor bg = FColor::Default) {
  FChar c{};
  c.fg_color = fg;
  c.bg_color = bg;
  auto& a = c.attr.bit;
  for (const char l : attrs) {
    switch (l) {
      case 'b': a.bold = true; break;
      case 'd': a.dim = true; break;
      case 'i': a.italic = true; break;
      case 'u': a.underline = true; break;
      case 'k': a.blink = true; break;
      case 'r': a.reverse = true; break;
      case 's': a.standout = true; break;
      case 'v': a.invisible = true; break;
      case 'x': a.crossed_out = true; break;
      case 'a': a.alt_charset = true; break;
      case 'p': a.protect = true; break;
      case 'w': a.dbl_underline = true; break;
      // A mistyped letter fails the test instead of quietly building a cell without the attribute.
      default: ADD_FAILURE() << "no attribute " << l;
    }
  }
  return c;
}

struct Case {
  const char* what;
  FChar shown, wanted;
  // No value means the change is left to the framework, while an empty string means the two cells
  // already look alike and nothing need be sent.
  std::optional<std::string> bytes;
};

TEST(SgrChange, SaysTheChangeInItsOwnCodesOrTheResetWhicheverIsShorter) {
  const FColor W = FColor::White, G = FColor::LightGray, B = FColor::Blue, D = FColor::Default;
  // The expected bytes follow from comparing lengths. Going from bikur to r, the off codes
  // 22;23;24;25 make 14 bytes, but 0;7;97;44 makes 12, so the reset wins although it must repeat
  // the reverse and both colours. Going from ik to nothing, 23;25 makes 8 bytes against 10 for
  // 0;97;44, so the off codes win. A reset does not touch the character set, which is why that is
  // switched by its own string, before the colours.
  const Case cases[] = {
      {"a hot key's underline on", cell("", G, B), cell("u", W, B), "\x1b[4;97m"},
      {"and off again", cell("u", W, B), cell("", G, B), "\x1b[24;37m"},
      {"VGA blue is ANSI 4, VGA red ANSI 1", cell("", D, D), cell("", FColor::Red, B), "\x1b[31;44m"},
      {"bright colours and the 256", cell("", FColor::LightRed, D), cell("", FColor(200), FColor::Yellow),
       "\x1b[38;5;200;103m"},
      {"the terminal's own foreground", cell("", W, B), cell("", D, B), "\x1b[39m"},
      {"and both its own colours: a reset is shorter", cell("", W, B), cell("", D, D), "\x1b[0m"},
      {"bold off keeps dim: they share 22", cell("bd", W, B), cell("d", W, B), "\x1b[22;2m"},
      {"dim off keeps bold", cell("bd", W, B), cell("b", W, B), "\x1b[22;1m"},
      {"a reset where as short: no colours to send again", cell("bd"), cell("b"), "\x1b[0;1m"},
      {"bold on", cell(""), cell("b"), "\x1b[1m"},
      {"every off code", cell("ikrvx"), cell("bd"), "\x1b[0;1;2m"},
      {"off codes where shorter than a reset", cell("ik", W, B), cell("", W, B), "\x1b[23;25m"},
      {"a reset where shorter than the off codes", cell("bikur", W, B), cell("", D, D), "\x1b[0m"},
      {"a reset and what stays on", cell("bikur", W, B), cell("r", W, B), "\x1b[0;7;97;44m"},
      {"standout is the reverse video shown", cell("s", W, B), cell("r", W, B), ""},
      {"standout off", cell("s", W, B), cell("", W, B), "\x1b[27m"},
      {"into the line-drawing set", cell("", G, B), cell("a", G, B), "\x1b(0"},
      {"out of it with a colour", cell("a", G, B), cell("", W, B), "\x1b(B\x1b[97m"},
      {"a reset leaves the set as it is", cell("abiku", G, B), cell("a", G, B), "\x1b[0;37;44m"},
      {"protected is not said here", cell("p"), cell(""), std::nullopt},
      {"nor double underline", cell(""), cell("w"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(sgrChange(c.shown, c.wanted, xterm256()), c.bytes) << c.what;
}

TEST(SgrChange, WhatTheTerminalCannotSayIsLeftToTheFramework) {
  SgrTerminal noDefaults = xterm256();
  noDefaults.defaultColors = false;
  EXPECT_EQ(sgrChange(cell("", FColor::White), cell(""), noDefaults), std::nullopt);
  // Only a change that needs the default colour is refused. Here the white stays, so underline off
  // is said as usual, and 24 is shorter than a reset followed by 97.
  EXPECT_EQ(sgrChange(cell("u", FColor::White), cell("", FColor::White), noDefaults), "\x1b[24m");

  SgrTerminal mono;  // no colours, standout not reverse, no line-drawing set
  // Attributes need no colour strings: 24 takes the underline off in 5 bytes, where a reset and
  // bold again would take 6.
  EXPECT_EQ(sgrChange(cell("bu"), cell("b"), mono), "\x1b[24m");
  EXPECT_EQ(sgrChange(cell(""), cell("", FColor::Red), mono), std::nullopt);
  EXPECT_EQ(sgrChange(cell(""), cell("s"), mono), std::nullopt);
  EXPECT_EQ(sgrChange(cell(""), cell("a"), mono), std::nullopt);

  SgrTerminal odd = xterm256();  // a colour string that is not one SGR sequence
  // The string ends in m but opens with a bracket that starts another kind of sequence, so its
  // numbers cannot be merged into one list of codes.
  odd.foreground = [](int) { return std::string{"\x1b]4;1m"}; };
  EXPECT_EQ(sgrChange(cell(""), cell("", FColor::Red), odd), std::nullopt);
}

TEST(SgrChange, OnlyTerminalsWhoseStringsAreEcma48sTakeIt) {
  const SgrTerminal xterm = xterm256();
  // The second argument is the terminal's reset string and the third its number of colours.
  // Leaving the line-drawing set beside the plain reset is accepted, whether before it by a
  // charset string or after it by the 0x0f byte.
  EXPECT_TRUE(speaksEcma48(xterm, "\x1b(B\x1b[m", 256));
  EXPECT_TRUE(speaksEcma48(xterm, "\x1b[m\x0f", 256));
  EXPECT_FALSE(speaksEcma48(xterm, "\x1b[0;10m", 256)) << "an sgr0 that does more";
  EXPECT_FALSE(speaksEcma48(xterm, "\x1b[m\x0f$<2>", 256)) << "padding";

  // The character constants are numbers: 'R' is 82, so colour 8 gives 90 and 15 gives 97; '(' is
  // 40, and 92 plus 8 gives 100. The results count, not how the formula is written.
  SgrTerminal aix;  // colours 8-15 by another formula, still 90-97
  aix.foreground = encoder("\x1b[%?%p1%{8}%<%t%p1%{30}%+%e%p1%'R'%+%;%dm");
  aix.background = encoder("\x1b[%?%p1%{8}%<%t%p1%'('%+%e%p1%{92}%+%;%dm");
  EXPECT_TRUE(speaksEcma48(aix, "\x1b(B\x1b[m", 16));

  SgrTerminal eight;
  eight.foreground = encoder("\x1b[3%p1%dm");
  eight.background = encoder("\x1b[4%p1%dm");
  EXPECT_TRUE(speaksEcma48(eight, "\x1b[m", 8));
  // The same strings pass for 8 colours, so the count decides how far they are tried: colour 12
  // would come out as 3 followed by 12.
  EXPECT_FALSE(speaksEcma48(eight, "\x1b[m", 16)) << "a bright colour it would say as 312";

  // These strings swap 1 with 4 and 3 with 6, so colour 1 gives 34 where ECMA-48 has 31. Each code
  // is well formed, yet the terminal is refused because the numbers mean other colours.
  SgrTerminal pc;  // colours in the VGA order (setf/setb)
  pc.foreground = encoder("\x1b[3%?%p1%{1}%=%t4%e%p1%{3}%=%t6%e%p1%{4}%=%t1%e%p1%{6}%=%t3%e%p1%d%;m");
  pc.background = encoder("\x1b[4%?%p1%{1}%=%t4%e%p1%{3}%=%t6%e%p1%{4}%=%t1%e%p1%{6}%=%t3%e%p1%d%;m");
  EXPECT_FALSE(speaksEcma48(pc, "\x1b[m", 8));

  // With one colour there is nothing to ask the missing colour strings for, so the reset alone
  // decides.
  EXPECT_TRUE(speaksEcma48(SgrTerminal{}, "\x1b[m", 1)) << "a monochrome terminal";
  EXPECT_FALSE(speaksEcma48(SgrTerminal{}, "\x1b[m", 8)) << "colours and no strings for them";
}

}  // namespace
}  // namespace quintava
