#pragma once
// How the user wants the screen: without colour, without the mouse, with ASCII glyphs only. Each is
// an option of the command line and a variable of the environment, so a console or a screen reader's
// setup can ask for it once for every start.
#include <functional>

namespace quintava {

struct ScreenOptions {
  bool monochrome = false;  // NO_COLOR: no colour at all, what matters marked by reverse, bold, underline
  bool noMouse = false;     // --no-mouse: no mouse reports asked for, the terminal keeps its selection
  bool ascii = false;       // --ascii: frames, the desktop pattern and the timeline in ASCII
};

// What the environment asks for: NO_COLOR set to any non-empty value (the no-color.org convention),
// QUINTAVA_NO_MOUSE and QUINTAVA_ASCII set to a value other than "" and "0". `lookUp` is getenv.
ScreenOptions screenOptionsFromEnvironment(const std::function<const char*(const char*)>& lookUp);

}  // namespace quintava
