#include "ui/help_window.h"

#include <string>

#include "ui/help_colors.h"
#include "ui/help_view.h"

namespace quintava {

using namespace finalcut;

namespace {

// Window cells (1-based, frame included) of the text area and the two bars.
constexpr int kTextLeft = 3, kTextTop = 2;
constexpr int kTextWidth = HelpWindow::kWidth - 4, kTextHeight = HelpWindow::kHeight - 2;
constexpr int kVBarColumn = HelpWindow::kWidth;   // rows kTextTop .. kTextTop + kTextHeight - 1
constexpr int kHBarRow = HelpWindow::kHeight;     // columns kTextLeft .. kTextLeft + kTextWidth - 1

// Where the thumb sits on a track of `track` cells for a position in 0..limit.
int thumbAt(int position, int limit, int track) {
  return limit <= 0 || track <= 1 ? 0 : position * (track - 1) / limit;
}

// The frame's and the bars' glyphs: line drawing under UTF-8, ASCII otherwise (a C locale, --ascii),
// where the framework would put letters of the line-drawing character set in their place.
struct Glyphs {
  wchar_t horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
  wchar_t track, thumb, up, down, left, right;
};
constexpr Glyphs kLineGlyphs{L'\u2550', L'\u2551', L'\u2554', L'\u2557', L'\u255A', L'\u255D',
                             L'\u2592', L'\u25A0', L'\u25B2', L'\u25BC', L'\u25C4', L'\u25BA'};
constexpr Glyphs kAsciiGlyphs{L'=', L'|', L'+', L'+', L'+', L'+', L':', L'#', L'^', L'v', L'<', L'>'};
const Glyphs& glyphs() { return FTerm::hasUTF8() ? kLineGlyphs : kAsciiGlyphs; }

// One bar: arrows at both ends, the track between them and the thumb on it.
std::wstring barCells(wchar_t back, wchar_t forward, int length, int position, int limit) {
  std::wstring cells(static_cast<std::size_t>(length), glyphs().track);
  cells.front() = back;
  cells.back() = forward;
  cells[static_cast<std::size_t>(1 + thumbAt(position, limit, length - 2))] = glyphs().thumb;
  return cells;
}

// A press on a bar of `length` cells at `cell`: how far to move, in steps of one or a page.
int barMove(int cell, int length, int position, int limit, int page) {
  if (cell <= 0) return -1;
  if (cell >= length - 1) return 1;
  const int thumb = 1 + thumbAt(position, limit, length - 2);
  return cell < thumb ? -page : cell > thumb ? page : 0;
}

}  // namespace

HelpWindow::HelpWindow(FWidget* parent, const HelpFile& file, std::int64_t context)
    : Dialog("Help", parent, kWidth, kHeight) {
  setAlwaysOnTop();  // over the menu bar, the status line and the labels as well
  view_ = new HelpView(this, file);
  view_->ignorePadding();
  view_->setGeometry(FPoint{kTextLeft, kTextTop}, FSize{kTextWidth, kTextHeight});
  view_->setOnMove([this] { drawScrollBars(); });
  view_->showTopic(context);
}

void HelpWindow::draw() {
  // The help frame: a double line with the title in the top edge, all on cyan.
  const Glyphs& g = glyphs();
  const auto inner = static_cast<std::size_t>(kWidth - 2);
  const std::wstring title = L" Help ";
  std::wstring top(inner, g.horizontal);
  top.replace((inner - title.size()) / 2, title.size(), title);
  setColor(helpColors().frameFg, helpColors().frameBg);
  print() << FPoint{1, 1} << FString{g.topLeft + top + g.topRight};
  const FString side{std::wstring(1, g.vertical) + std::wstring(inner, L' ') + g.vertical};
  for (int y = 2; y < kHeight; ++y) print() << FPoint{1, y} << side;
  print() << FPoint{1, kHeight} << FString{g.bottomLeft + std::wstring(inner, g.horizontal) + g.bottomRight};
  drawScrollBars();
  drawDialogShadow();
}

void HelpWindow::drawScrollBars() {
  const auto& viewport = view_->viewport();
  setColor(helpColors().barFg, helpColors().barBg);
  const auto vertical = barCells(glyphs().up, glyphs().down, kTextHeight, viewport.top(), viewport.maxTop());
  for (int i = 0; i < kTextHeight; ++i)
    print() << FPoint{kVBarColumn, kTextTop + i} << FString{std::wstring(1, vertical[static_cast<std::size_t>(i)])};
  print() << FPoint{kTextLeft, kHBarRow}
          << FString{barCells(glyphs().left, glyphs().right, kTextWidth, viewport.left(), viewport.maxLeft())};
}

void HelpWindow::onMouseDown(FMouseEvent* ev) {
  if (ev->getButton() == MouseButton::Left) {
    const auto& viewport = view_->viewport();
    const int x = ev->getX();
    const int y = ev->getY();
    if (x == kVBarColumn && y >= kTextTop && y < kTextTop + kTextHeight) {
      view_->scrollLines(
          barMove(y - kTextTop, kTextHeight, viewport.top(), viewport.maxTop(), viewport.height() - 1));
      return;
    }
    if (y == kHBarRow && x >= kTextLeft && x < kTextLeft + kTextWidth) {
      view_->scrollColumns(barMove(x - kTextLeft, kTextWidth, viewport.left(), viewport.maxLeft(), viewport.width()));
      return;
    }
  }
  Dialog::onMouseDown(ev);
}

}  // namespace quintava
