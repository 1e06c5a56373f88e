#include "ui/help_window.h"

#include <string>

#include "ui/help_colors.h"
#include "ui/help_view.h"

namespace quintava {

using namespace finalcut;

namespace {

using namespace help_colors;

// Window cells (1-based, frame included) of the text area and the two bars.
constexpr int kTextLeft = 3, kTextTop = 2;
constexpr int kTextWidth = HelpWindow::kWidth - 4, kTextHeight = HelpWindow::kHeight - 2;
constexpr int kVBarColumn = HelpWindow::kWidth;   // rows kTextTop .. kTextTop + kTextHeight - 1
constexpr int kHBarRow = HelpWindow::kHeight;     // columns kTextLeft .. kTextLeft + kTextWidth - 1

// Where the thumb sits on a track of `track` cells for a position in 0..limit.
int thumbAt(int position, int limit, int track) {
  return limit <= 0 || track <= 1 ? 0 : position * (track - 1) / limit;
}

// One bar: arrows at both ends, the track between them and the thumb on it.
std::wstring barCells(wchar_t back, wchar_t forward, int length, int position, int limit) {
  std::wstring cells(static_cast<std::size_t>(length), L'\u2592');
  cells.front() = back;
  cells.back() = forward;
  cells[static_cast<std::size_t>(1 + thumbAt(position, limit, length - 2))] = L'\u25A0';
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
  constexpr wchar_t kHorizontal = L'\u2550', kVertical = L'\u2551';
  constexpr wchar_t kTopLeft = L'\u2554', kTopRight = L'\u2557', kBottomLeft = L'\u255A', kBottomRight = L'\u255D';
  const auto inner = static_cast<std::size_t>(kWidth - 2);
  const std::wstring title = L" Help ";
  std::wstring top(inner, kHorizontal);
  top.replace((inner - title.size()) / 2, title.size(), title);
  setColor(kFrameFg, kFrameBg);
  print() << FPoint{1, 1} << FString{kTopLeft + top + kTopRight};
  const FString side{std::wstring(1, kVertical) + std::wstring(inner, L' ') + kVertical};
  for (int y = 2; y < kHeight; ++y) print() << FPoint{1, y} << side;
  print() << FPoint{1, kHeight} << FString{kBottomLeft + std::wstring(inner, kHorizontal) + kBottomRight};
  drawScrollBars();
  drawDialogShadow();
}

void HelpWindow::drawScrollBars() {
  const auto& viewport = view_->viewport();
  setColor(kBarFg, kBarBg);
  const auto vertical = barCells(L'\u25B2', L'\u25BC', kTextHeight, viewport.top(), viewport.maxTop());
  for (int i = 0; i < kTextHeight; ++i)
    print() << FPoint{kVBarColumn, kTextTop + i} << FString{std::wstring(1, vertical[static_cast<std::size_t>(i)])};
  print() << FPoint{kTextLeft, kHBarRow}
          << FString{barCells(L'\u25C4', L'\u25BA', kTextWidth, viewport.left(), viewport.maxLeft())};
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
