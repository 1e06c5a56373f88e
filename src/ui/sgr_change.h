#pragma once
// FINAL CUT 0.8.0 turns an attribute off (a hot key's underline) by sending the terminal's whole
// set-attributes string and every colour again. An ECMA-48 terminal has an off code for each
// attribute, so most changes are a few bytes: this says the change from one state of the terminal to
// another in those codes, where the terminal's own strings show it speaks them.
#include <final/final.h>

#include <functional>
#include <optional>
#include <string>

namespace quintava {

// What the terminal's own strings say of it.
struct SgrTerminal {
  // Its set-foreground and set-background strings for an ANSI colour number ("\x1b[94m" for 12);
  // empty where it has no colours.
  std::function<std::string(int)> foreground, background;
  std::string enterAltCharset, exitAltCharset;  // smacs, rmacs
  bool defaultColors = false;                   // 39 and 49 give the terminal's own colours
  bool standoutIsReverse = false;               // its standout mode is reverse video (smso is "\x1b[7m")
};

// Whether a terminal with these strings, its sgr0 and its number of colours takes ECMA-48 SGR codes
// as they are used here: reset, off codes and colours 30-37/90-97/38;5 and 40-47/100-107/48;5.
bool speaksEcma48(const SgrTerminal& terminal, const std::string& sgr0, int colors);

// The bytes that take a terminal showing the attributes and colours of `shown` (the framework's
// colours: VGA-ordered, FColor::Default for the terminal's own) to those of `wanted`: either the
// changes alone or a reset and all that is on, whichever is shorter. Nothing where the change needs
// an attribute these codes do not cover (protected, double underline, the PC character set).
std::optional<std::string> sgrChange(const finalcut::FChar& shown, const finalcut::FChar& wanted,
                                     const SgrTerminal& terminal);

}  // namespace quintava
