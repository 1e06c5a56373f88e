/*
 * Draws the whole operator screen into a grid of blank rows. operatorRows() lays out a header,
 * tiles filled from left to right and then down, and a footer anchored to the bottom, all written
 * through put(), which clips to the grid. tileLines() makes the rows inside a tile, and fit() cuts
 * or pads a text to the width of its place. No screen state is kept between calls, so a resize
 * needs nothing but the new width and height.
 */
#include "station/operator_layout.h"
#include "model/number_text.h"

#include <algorithm>
#include <cstdio>

namespace quintava {
namespace {

constexpr int kTileWidth = 38;    // the narrowest tile; the screen holds as many across as fit
// Two frame rows plus the six rows tileLines() returns; the two must change together.
constexpr int kTileHeight = 8;    // frame, name, unit and state, three rows of large letters, why, frame
constexpr int kHeaderRows = 2;
constexpr int kFooterRows = 7;    // totals, three last units, message, scan line, keys

// Large letters, three rows each, for the words that must be read from across the room.
const std::vector<std::string>& largeLetter(char c) {
  // Static, because the function returns references to them. The blank letter still has three
  // rows, so that largeWord() can index any result with 0 to 2.
  static const std::vector<std::string> p{"### ", "### ", "#   "}, a{" #  ", "### ", "# # "}, s{" ## ", " #  ", "##  "},
      f{"### ", "##  ", "#   "}, i{"# ", "# ", "# "}, l{"#   ", "#   ", "### "}, blank{"", "", ""};
  switch (c) {
    case 'P': return p;
    case 'A': return a;
    case 'S': return s;
    case 'F': return f;
    case 'I': return i;
    case 'L': return l;
    default: return blank;
  }
}

std::vector<std::string> largeWord(const std::string& word) {
  std::vector<std::string> rows(3);
  for (char c : word)
    for (std::size_t r = 0; r < 3; ++r) rows[r] += largeLetter(c)[r];
  return rows;
}

std::string fit(std::string text, int width) {
  if (width <= 0) return "";
  const auto w = static_cast<std::size_t>(width);
  // At width 10, "/dev/ttyUSB0" becomes "/dev/tt...". With a width of 3 or less the dots would
  // leave no text, so it is simply cut.
  if (text.size() > w) text = w > 3 ? text.substr(0, w - 3) + "..." : text.substr(0, w);
  text.resize(w, ' ');
  return text;
}

std::string seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", s);
  return text;
}

std::string bar(int percent, int width) {
  // Integer division rounds down: 45 percent of a width of 35 gives 15 marks and 20 dots. The
  // brackets come on top of the width, which is why the caller passes two less than the room it
  // has.
  const int filled = std::clamp(percent, 0, 100) * width / 100;
  return "[" + std::string(static_cast<std::size_t>(filled), '#') + std::string(static_cast<std::size_t>(width - filled), '.') + "]";
}

// The tile's rows inside its frame, `inner` characters wide.
std::vector<std::string> tileLines(const Tile& t, std::size_t index, int inner) {
  std::vector<std::string> lines;
  lines.push_back(fit(std::to_string(index + 1) + " " + t.port, inner));
  std::string state = tileStateWord(t.state);
  if (!t.unit.empty()) state = t.unit + ": " + state;
  if (t.busy()) state += " " + std::to_string(t.percent) + "%";
  if (t.state == TileState::Passed || t.state == TileState::Failed) {
    state += " in " + seconds(t.seconds);
    if (t.attempts > 1) state += ", attempt " + std::to_string(t.attempts);
  }
  lines.push_back(fit(state, inner));
  // Each of the three branches adds exactly three rows, so the tile keeps its height whatever its
  // state and the bottom frame lands in the right place.
  if (t.state == TileState::Passed || t.state == TileState::Failed) {
    for (const std::string& row : largeWord(t.state == TileState::Passed ? "PASS" : "FAIL")) lines.push_back(fit("  " + row, inner));
  } else if (t.busy()) {
    lines.push_back(fit("", inner));
    lines.push_back(fit(bar(t.percent, std::max(0, inner - 2)), inner));
    lines.push_back(fit("", inner));
  } else {
    for (int r = 0; r < 3; ++r) lines.push_back(fit("", inner));
  }
  std::string last;
  if (t.state == TileState::Failed) {
    last = t.why;
    // Index 0 gets F2 and index 10 gets F12. A failed tile after that shows only its reason, as
    // there is no key left for it.
    const int key = kFirstRerunKey + static_cast<int>(index);
    if (key <= kLastRerunKey) last = "F" + std::to_string(key) + " again: " + last;
  }
  lines.push_back(fit(last, inner));
  return lines;
}

}  // namespace

std::vector<std::string> operatorRows(const OperatorView& v, int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), ' '));
  auto put = [&](int y, int x, const std::string& text) {
    if (y < 0 || y >= height || x >= width) return;
    std::string& row = rows[static_cast<std::size_t>(y)];
    // Replaces as many characters as it inserts, so a row never changes its length. Later writes
    // win over earlier ones.
    row.replace(static_cast<std::size_t>(x), std::min(text.size(), static_cast<std::size_t>(width - x)), text, 0,
                std::min(text.size(), static_cast<std::size_t>(width - x)));
  };
  put(0, 0, fit("Quintava station  " + v.program + "  fingerprint " + v.fingerprint + "  log " + v.log, width));
  put(1, 0, fit(v.operatorName.empty() ? "" : "Operator: " + v.operatorName, width));

  const int across = std::max(1, width / kTileWidth);
  // The columns share the full width: 80 characters hold 80 / 38 = 2 tiles of 40 each. Below 38
  // there is still one column, as narrow as the screen.
  const int tileWidth = width / across;
  const int room = height - kHeaderRows - kFooterRows;
  // A height of 24 leaves 24 - 2 - 7 = 15 rows, which is one row of tiles. Under 8 characters of
  // width no tile is drawn, which also keeps the inner width below from turning negative.
  const int down = tileWidth >= 8 ? std::max(0, room / kTileHeight) : 0;  // what does not fit is counted below
  std::size_t shown = 0;
  for (std::size_t i = 0; i < v.tiles.size() && static_cast<int>(i) < across * down; ++i, ++shown) {
    const int x = static_cast<int>(i % static_cast<std::size_t>(across)) * tileWidth;
    const int y = kHeaderRows + static_cast<int>(i / static_cast<std::size_t>(across)) * kTileHeight;
    // Two characters go to the frame and one stays blank as a gap to the next tile.
    const int inner = tileWidth - 3;
    put(y, x, "+" + std::string(static_cast<std::size_t>(inner), '-') + "+");
    int r = 1;
    for (const std::string& line : tileLines(v.tiles[i], i, inner)) put(y + r++, x, "|" + line + "|");
    put(y + kTileHeight - 1, x, "+" + std::string(static_cast<std::size_t>(inner), '-') + "+");
  }

  // Writes the operator's row a second time with the count added; fit() pads to the full width, so
  // nothing of the first text remains.
  if (shown < v.tiles.size())
    put(1, 0, fit((v.operatorName.empty() ? "" : "Operator: " + v.operatorName + "   ") + "(" +
                      counted(v.tiles.size() - shown, "port", "ports") + " not shown: a larger terminal shows them)",
                  width));
  // May be negative on a very low screen. At height 5 it is -2: put() drops the totals and the
  // first unit, while the scan line and the keys still stand at the bottom.
  const int foot = height - kFooterRows;
  char yield[32];
  std::snprintf(yield, sizeof yield, "%.1f %%", v.totals.yield());
  std::string totals = "Units " + std::to_string(v.totals.units) + "   Passed " + std::to_string(v.totals.passed) +
                       "   Failed " + std::to_string(v.totals.failed) + "   Yield " + yield;
  put(foot, 0, fit(totals, width));
  for (int i = 0; i < 3; ++i) {
    if (static_cast<std::size_t>(i) >= v.recent.size()) break;
    const UnitRecord& u = v.recent[static_cast<std::size_t>(i)];
    put(foot + 1 + i, 0,
        fit("  " + (u.unit.empty() ? std::string("a unit") : u.unit) + "  " + u.port + "  " + (u.passed ? "PASS" : "FAIL: " + u.why) +
                "  " + seconds(u.seconds),
            width));
  }
  put(foot + 4, 0, fit(v.message, width));
  // Stopping comes first, whatever kind of job it is, since no new unit is started then.
  const std::string prompt = v.stopping ? "Stopping: the units in progress finish (Ctrl-C again: at once)"
                             : v.serials ? "Scan a unit: " + v.typed + "_"
                                         : "Enter starts the next free port (N: starts port N) " + v.typed + "_";
  put(foot + 5, 0, fit(prompt, width));
  put(foot + 6, 0, fit("F2-F12 run a failed unit again   Ctrl-L redraw   Ctrl-C stop", width));
  return rows;
}

}  // namespace quintava
