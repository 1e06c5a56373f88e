/*
 * Shows a help topic and turns keys, presses and the wheel into scrolling, selecting and following
 * references. The viewport holds the laid-out topic, the scroll position and the selection;
 * handlers change it first and then ask for a repaint, which also tells the listener. Painting
 * reads the viewport alone: for each screen line it fills a row of cells with glyphs, marks the
 * references on it, and prints the row in runs of one colour. The cursor is placed last.
 */
#include "ui/help_view.h"

#include <string>
#include <vector>

#include "ui/help_colors.h"
#include "ui/theme.h"
#include "help/help_glyphs.h"

namespace quintava {

using namespace finalcut;

namespace {

constexpr int kWheelLines = 3;

enum class CellKind { Text, Ref, Selected };

// The text is a string because a cell may hold a glyph with zero-width marks after it, or nothing
// at all where a wide glyph from the cell before covers it.
struct Cell {
  std::wstring text{L" "};
  CellKind kind = CellKind::Text;
};

}  // namespace

HelpView::HelpView(FWidget* parent, const HelpFile& file) : SizedWidget(parent), file_(file) { setFocusable(); }

void HelpView::resized() {
  viewport_.resize(static_cast<int>(getWidth()), static_cast<int>(getHeight()));
  changed();
}

void HelpView::showTopic(std::int64_t context) {
  viewport_.show(file_.topic(context));
  changed();
}

void HelpView::follow(std::int32_t target) { showTopic(target); }

void HelpView::changed() {
  // While hidden, neither the repaint nor the listener runs; the viewport has already changed, so
  // the next draw shows the new state.
  if (!isShown()) return;
  redraw();
  if (onMove_) onMove_();
}

void HelpView::scrollLines(int lines) {
  viewport_.scrollLines(lines);
  changed();
}

void HelpView::scrollColumns(int columns) {
  viewport_.scrollColumns(columns);
  changed();
}

void HelpView::onKeyPress(FKeyEvent* ev) {
  const auto key = ev->key();
  const int width = viewport_.width();
  if (isEnterKey(key)) {
    // Enter is taken even without references, so it never reaches the dialog.
    ev->accept();
    if (auto target = viewport_.selectedTarget()) follow(*target);
    return;
  }
  switch (key) {
    case FKey::Tab: viewport_.selectNext(); break;
    case FKey::Back_tab: viewport_.selectPrevious(); break;
    case FKey::Up: viewport_.scrollLines(-1); break;
    case FKey::Down: viewport_.scrollLines(1); break;
    case FKey::Page_up: viewport_.scrollPages(-1); break;
    case FKey::Page_down: viewport_.scrollPages(1); break;
    case FKey::Ctrl_page_up: viewport_.scrollTo(viewport_.left(), 0); break;
    case FKey::Ctrl_page_down: viewport_.scrollTo(viewport_.left(), viewport_.maxTop()); break;
    case FKey::Left: viewport_.scrollColumns(-1); break;
    case FKey::Right: viewport_.scrollColumns(1); break;
    case FKey::Ctrl_left: viewport_.scrollColumns(-width); break;
    case FKey::Ctrl_right: viewport_.scrollColumns(width); break;
    case FKey::Home: viewport_.scrollTo(0, viewport_.top()); break;
    case FKey::End: viewport_.scrollTo(viewport_.maxLeft(), viewport_.top()); break;
    // Returning here skips both the accept and the repaint below, so a key the view does not use
    // stays unaccepted.
    default: return;  // Esc closes the window, F1 reaches the hook's guard
  }
  ev->accept();
  changed();
}

void HelpView::onMouseDown(FMouseEvent* ev) {
  if (ev->getButton() != MouseButton::Left) return;
  // Mouse positions count from 1 and the viewport's from 0, so a press on the top left cell is
  // passed as (0, 0).
  if (auto target = viewport_.pressAt(ev->getX() - 1, ev->getY() - 1)) follow(*target);
}

void HelpView::onWheel(FWheelEvent* ev) {
  if (ev->getWheel() == MouseWheel::Up)
    viewport_.scrollLines(-kWheelLines);
  else if (ev->getWheel() == MouseWheel::Down)
    viewport_.scrollLines(kWheelLines);
  changed();
}

namespace {

using Row = std::vector<Cell>;

// The line's glyphs from the scrolled left edge; a wide one cut by an edge shows as blanks.
void placeGlyphs(Row& row, const std::string& bytes, int left) {
  const int width = static_cast<int>(row.size());
  const bool utf8 = FTerm::hasUTF8();
  int column = 0;
  // The cell that zero-width glyphs join; -1 when the glyph before them was cut off, so its marks
  // are dropped with it.
  int lastCell = -1;
  for (const auto& glyph : decodeHelpText(bytes)) {
    const int at = column - left;
    if (glyph.width == 0) {
      if (lastCell >= 0) row[static_cast<std::size_t>(lastCell)].text += static_cast<wchar_t>(glyph.shown);
      continue;
    }
    // Advanced before the edge test, so glyphs left of the view still count. With left at 10, a
    // two-column glyph at column 9 gets at = -1 and is skipped; cell 0 stays blank and the next
    // glyph lands in cell 1.
    column += glyph.width;
    if (at < 0 || at + glyph.width > width) {
      lastCell = -1;
      if (at >= width) break;
      continue;
    }
    // A no-break space is a space to the eye; a terminal under a C locale cannot print U+00A0.
    const wchar_t shown = glyph.shown == 0x00A0 && !utf8 ? L' ' : static_cast<wchar_t>(glyph.shown);
    row[static_cast<std::size_t>(at)].text = std::wstring(1, shown);
    // The wide glyph already fills these columns on the screen; a blank left in them would push
    // the rest of the line to the right.
    for (int extra = 1; extra < glyph.width; ++extra) row[static_cast<std::size_t>(at + extra)].text.clear();
    lastCell = at;
  }
}

// The cross-references on the line, the selected one apart.
void markReferences(Row& row, const HelpViewport& viewport, int lineIndex) {
  const auto& refs = viewport.layout().crossRefs;
  for (std::size_t i = 0; i < refs.size(); ++i) {
    const auto& ref = refs[i];
    if (ref.row != lineIndex) continue;
    const auto kind = static_cast<int>(i) == viewport.selected() ? CellKind::Selected : CellKind::Ref;
    // Columns count from the start of the line, so the part outside the view is clipped cell by
    // cell: a reference at column 8, 6 wide, with left at 10 marks cells 0 to 3.
    for (int c = ref.column; c < ref.column + ref.width; ++c) {
      const int at = c - viewport.left();
      if (at >= 0 && at < static_cast<int>(row.size())) row[static_cast<std::size_t>(at)].kind = kind;
    }
  }
}

// Runs of one colour, printed from the row's first cell.
void printRow(FWidget& view, const Row& row, int y, bool mono) {
  const HelpColors& colors = helpColors();
  view.print() << FPoint{1, y + 1};
  // Each pass takes the longest stretch of one kind: in a row of 10 with a reference on cells 3 to
  // 5, the runs are 0 to 2, 3 to 5 and 6 to 9.
  for (std::size_t start = 0; start < row.size();) {
    std::size_t end = start;
    std::wstring text;
    while (end < row.size() && row[end].kind == row[start].kind) text += row[end++].text;
    switch (row[start].kind) {
      case CellKind::Text: view.setColor(colors.textFg, colors.textBg); break;
      case CellKind::Ref: view.setColor(colors.refFg, colors.refBg); break;
      case CellKind::Selected: view.setColor(colors.selectedFg, colors.selectedBg); break;
    }
    if (mono) setMarks(row[start].kind == CellKind::Selected ? kFocusMark : kNoMark);
    view.print() << FString{text};
    start = end;
  }
  // Without this, a selected reference at the end of the row would leave its mark set for whatever
  // is printed next.
  if (mono) setMarks(kNoMark);
}

}  // namespace

void HelpView::draw() {
  const auto& lines = viewport_.layout().lines;
  const bool mono = monochrome();
  Row row(static_cast<std::size_t>(viewport_.width()));
  for (int y = 0; y < viewport_.height(); ++y) {
    // The row is reused, so it is blanked each time; lines past the end of the topic are printed
    // as blanks and cover what stood there.
    std::fill(row.begin(), row.end(), Cell{});
    const int lineIndex = viewport_.top() + y;
    if (lineIndex < static_cast<int>(lines.size())) {
      placeGlyphs(row, lines[static_cast<std::size_t>(lineIndex)].bytes, viewport_.left());
      markReferences(row, viewport_, lineIndex);
    }
    printRow(*this, row, y, mono);
  }
  placeCursor();
}

// The terminal's cursor on the selected reference where it is in view, else on the first cell.
void HelpView::placeCursor() {
  FPoint at{1, 1};
  const int selected = viewport_.selected();
  if (selected >= 0) {
    const auto& ref = viewport_.layout().crossRefs[static_cast<std::size_t>(selected)];
    const int x = ref.column - viewport_.left(), y = ref.row - viewport_.top();
    // One visible column is enough. A reference 6 wide that starts 2 columns left of the view has
    // x = -2 and x + 6 = 4, so it counts, and the cursor goes to the first column.
    if (y >= 0 && y < viewport_.height() && x + ref.width > 0 && x < viewport_.width())
      at = FPoint{std::max(0, x) + 1, y + 1};
  }
  setCursorPos(at);
}

}  // namespace quintava
