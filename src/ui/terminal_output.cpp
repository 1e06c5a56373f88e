// FINAL CUT 0.8.0 (pinned by Debian) reaches its terminal output by the functions' names, so these
// definitions take the place of some of its functions for the whole program and call the framework's
// own from there: an update first leaves out the cells the terminal already shows and moves those
// that moved along a line (ui/sent_cells.h)
// and sends lines, corners, dots and the shade in the terminal's line-drawing set (ui/line_drawing_set.h), and a
// cleared terminal is one whose cells are not known. The linker is told to take this file
// (src/ui/CMakeLists.txt); tests/ui and tests/e2e fail when the framework stops calling them.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include <final/final.h>

#include "ui/cursor_move.h"
#include "ui/line_drawing_set.h"
#include "ui/sgr_change.h"
#include "ui/sent_cells.h"
#include "ui/terminal_queries.h"

// The framework's own definitions of the functions that the program's definitions stand in front
// of, under the second names that the build gives them in its copy of the framework's archive
// (src/ui/framework-archive); the function's own name stays the program's.
namespace quintava::frameworks {
bool updateTerminal(finalcut::FTermOutput*) asm("quintava_framework__ZN8finalcut11FTermOutput14updateTerminalEv");
bool clearTerm(finalcut::FTermOutput*, wchar_t) asm("quintava_framework__ZN8finalcut11FTermOutput9clearTermEw");
std::string changeAttribute(finalcut::FOptiAttr*, finalcut::FChar&, finalcut::FChar&) asm(
    "quintava_framework__ZN8finalcut9FOptiAttr15changeAttributeB5cxx11ERNS_5FCharES2_");
std::string moveCursor(finalcut::FOptiMove*, int, int, int, int) asm(
    "quintava_framework__ZN8finalcut9FOptiMove10moveCursorB5cxx11Eiiii");
}  // namespace quintava::frameworks

namespace {

// A capability of the terminal, empty when it has none or it asks for padding (sent as it stands).
std::string capability(const char* name) {
  const char* s = finalcut::FTermcap::getString(name);
  const std::string found{s ? s : ""};
  return found.find("$<") == std::string::npos ? found : std::string{};
}

std::function<std::string(int)> parameterised(const char* name) {
  const std::string cap = capability(name);
  if (cap.empty()) return {};
  return [cap](int n) { return finalcut::FTermcap::encodeParameter(cap, n); };
}

// The terminal's own cursor motions.
quintava::CursorMotions cursorMotions() {
  quintava::CursorMotions m;
  if (const std::string cup = capability("cm"); !cup.empty())
    m.address = [cup](int column, int row) { return finalcut::FTermcap::encodeMotionParameter(cup, column, row); };
  m.home = capability("ho");
  m.carriageReturn = capability("cr");
  m.up = capability("up");
  m.down = capability("do");
  m.left = capability("le");
  m.right = capability("nd");
  m.upBy = parameterised("UP");
  m.downBy = parameterised("DO");
  m.leftBy = parameterised("LE");
  m.rightBy = parameterised("RI");
  m.toColumn = parameterised("ch");
  m.toRow = parameterised("cv");
  return m;
}

// The terminal's own strings for SGR changes, when it speaks ECMA-48's codes; else nothing.
std::optional<quintava::SgrTerminal> sgrTerminal() {
  using finalcut::FTermcap;
  // Attributes that the terminal drops beside colours change what the framework sends: left to it.
  if (FTermcap::attr_without_color > 0) return std::nullopt;
  quintava::SgrTerminal t;
  if (FTermcap::max_color >= 8) {
    t.foreground = parameterised("AF");
    t.background = parameterised("AB");
  }
  t.enterAltCharset = capability("as");
  t.exitAltCharset = capability("ae");
  t.defaultColors = FTermcap::ansi_default_color || capability("op") == "\x1b[39;49m";
  t.standoutIsReverse = capability("so") == "\x1b[7m";
  if (!quintava::speaksEcma48(t, capability("me"), FTermcap::max_color)) return std::nullopt;
  return t;
}

}  // namespace

namespace finalcut {

bool FTermOutput::updateTerminal() {
  const auto update = quintava::frameworks::updateTerminal;
  auto& sent = quintava::SentCells::terminal();
  static quintava::LineDrawingSet lineDrawing;
  if (!vterm) return update(this);
  // Cells moved along a line are moved on the terminal by inserting or deleting characters.
  static const std::string insert = capability("IC");
  static const std::string remove = capability("DC");
  const auto takeBackground = [this](const FChar* background) {
    if (!background) return;  // the blanks to come in take its background
    FChar blank = *background;
    blank.fg_color = term_attribute.fg_color;  // a blank shows no text colour: left as it is
    appendOutputBuffer(FTermString{FOptiAttr::getInstance().changeAttribute(term_attribute, blank)});
  };
  const auto shiftBy = [this, &takeBackground](const std::string& cap) {
    return [this, &cap, &takeBackground](int y, int x, int n, const FChar* background) {
      setCursor(FPoint{x, y});
      takeBackground(background);
      appendOutputBuffer(FTermString{FTermcap::encodeParameter(cap, n)});
    };
  };
  quintava::SentCells::Shift shift{shiftBy(insert), shiftBy(remove), FTermcap::background_color_erase, {}};
  // Lines moved alike are one rectangle on a terminal that said it has left and right margins:
  // the margins set around it (each puts the cursor home), its columns put in or taken out at its
  // first one, the mode and the margins put back.
  if (quintava::terminalHasLeftRightMargins())
    shift.rectangle = [this, &takeBackground](int top, int bottom, int x, int end, int by, const FChar* background) {
      const auto csi = [this](const std::string& s) { appendOutputBuffer(FTermString{"\033[" + s}); };
      csi("?69h");
      csi(std::to_string(top + 1) + ';' + std::to_string(bottom + 1) + 'r');
      csi(std::to_string(x + 1) + ';' + std::to_string(end) + 's');
      term_pos->setPoint(0, 0);
      setCursor(FPoint{x, top});
      takeBackground(background);
      csi(std::to_string(std::abs(by)) + (by > 0 ? "'}" : "'~"));
      csi("?69l");  // which puts the left and right margins back too
      csi("r");
      term_pos->setPoint(0, 0);
    };
  sent.narrow(*vterm, insert.empty() || remove.empty() ? nullptr : &shift);
  // The framework moves over unchanged cells only where they are more than an absolute move's
  // bytes; the cursor's moves are the shortest the terminal has (FOptiMove::moveCursor below), and
  // a move right by a count is four or five bytes.
  constexpr uInt kMoveRight = 4;
  static const bool movesRightByACount = !capability("RI").empty();
  if (movesRightByACount) cursor_address_length = std::min(cursor_address_length, kMoveRight);
  lineDrawing.swapIn(*vterm);
  const bool updated = update(this);
  lineDrawing.swapBack(*vterm);
  sent.record(*vterm);
  return updated;
}

bool FTermOutput::clearTerm(wchar_t fill) {
  const auto clear = quintava::frameworks::clearTerm;
  const bool cleared = clear(this, fill);
  if (cleared) quintava::SentCells::terminal().forget();
  return cleared;
}

// The framework's change of attributes moves `term` to the state it sends and may change `next`
// (colours mapped for the terminal); the same move in ECMA-48's own codes is sent where shorter.
std::string FOptiAttr::changeAttribute(FChar& term, FChar& next) {
  const auto change = quintava::frameworks::changeAttribute;
  const FChar shown = term;
  std::string theirs = change(this, term, next);
  if (theirs.empty()) return theirs;
  static const auto terminal = sgrTerminal();
  if (!terminal) return theirs;
  auto ours = quintava::sgrChange(shown, term, *terminal);
  return ours && ours->size() < theirs.size() ? *std::move(ours) : theirs;
}

// The framework's move is kept where the cursor's place is not known or it may wait to wrap at the
// last column; elsewhere the shortest of the terminal's own motions is sent.
std::string FOptiMove::moveCursor(int xold, int yold, int xnew, int ynew) {
  const auto move = quintava::frameworks::moveCursor;
  std::string theirs = move(this, xold, yold, xnew, ynew);
  const auto columns = static_cast<int>(FTerm::getColumnNumber());
  const auto rows = static_cast<int>(FTerm::getLineNumber());
  const auto inside = [&](int x, int y, int lastColumn) { return x >= 0 && y >= 0 && x <= lastColumn && y < rows; };
  if (!inside(xold, yold, columns - 2) || !inside(xnew, ynew, columns - 1)) return theirs;
  static const auto motions = cursorMotions();
  std::string ours = quintava::shortestMove(motions, xold, yold, xnew, ynew);
  return !ours.empty() && ours.size() < theirs.size() ? ours : theirs;
}

}  // namespace finalcut
