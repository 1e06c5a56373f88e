// FINAL CUT 0.8.0 (pinned by Debian) reaches its terminal output through its symbol table, so these
// definitions take the place of two of its functions for the whole program and call the framework's
// own from there: an update first leaves out the cells the terminal already shows and moves those
// that moved along a line (ui/sent_cells.h)
// and sends the desktop's shade in the terminal's line-drawing set (ui/line_drawing_shade.h), and a
// cleared terminal is one whose cells are not known. The linker is told to take this file
// (src/ui/CMakeLists.txt); tests/ui and tests/e2e fail when the framework stops calling them.
#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include <final/final.h>

#include "ui/line_drawing_shade.h"
#include "ui/sent_cells.h"

namespace {

// The framework's own definition of a function that the program's definition stands in front of.
template <typename Function>
Function frameworks(const char* symbol) {
  void* found = ::dlsym(RTLD_NEXT, symbol);
  if (!found) std::abort();  // a framework without it is not the one this program was built for
  return reinterpret_cast<Function>(found);
}

}  // namespace

namespace finalcut {

bool FTermOutput::updateTerminal() {
  using Update = bool (*)(FTermOutput*);
  static const auto update = frameworks<Update>("_ZN8finalcut11FTermOutput14updateTerminalEv");
  auto& sent = quintava::SentCells::terminal();
  static quintava::LineDrawingShade shade;
  if (!vterm) return update(this);
  // Cells moved along a line are moved on the terminal by inserting or deleting characters.
  static const std::string insert = FTermcap::getString("IC") ? FTermcap::getString("IC") : "";
  static const std::string remove = FTermcap::getString("DC") ? FTermcap::getString("DC") : "";
  sent.narrow(*vterm, [this](int y, int x, int by) {
    const std::string& cap = by > 0 ? insert : remove;
    if (cap.empty()) return false;
    setCursor(FPoint{x, y});
    appendOutputBuffer(FTermString{FTermcap::encodeParameter(cap, std::abs(by))});
    return true;
  });
  shade.swapIn(*vterm);
  const bool updated = update(this);
  shade.swapBack(*vterm);
  sent.record(*vterm);
  return updated;
}

bool FTermOutput::clearTerm(wchar_t fill) {
  using Clear = bool (*)(FTermOutput*, wchar_t);
  static const auto clear = frameworks<Clear>("_ZN8finalcut11FTermOutput9clearTermEw");
  const bool cleared = clear(this, fill);
  if (cleared) quintava::SentCells::terminal().forget();
  return cleared;
}

}  // namespace finalcut
