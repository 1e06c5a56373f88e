#pragma once
// What the help window shows of a topic and how the keys and the mouse move it: the laid-out
// lines, the selected cross reference and the scroll position, for a view of a given size.
#include <cstdint>
#include <optional>

#include "help/help_layout.h"
#include "help/help_topic.h"

namespace quintava {

class HelpViewport {
 public:
  HelpViewport(int width, int height) : width_(width), height_(height) {}

  // A new topic: laid out at the view's width, the first reference selected, scrolled top-left.
  void show(const HelpTopic& topic);
  // A new view size: the text is wrapped again; selection kept, scroll position kept in range.
  void resize(int width, int height);

  const HelpLayout& layout() const { return layout_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int top() const { return top_; }    // first display line shown
  int left() const { return left_; }  // first display column shown
  int selected() const { return selected_; }  // index into layout().crossRefs, -1 when none
  int maxTop() const;
  int maxLeft() const;

  // Tab and Shift+Tab: the next or previous reference, wrapping, then scrolled into view.
  void selectNext();
  void selectPrevious();
  // Enter: the context the selected reference leads to; nothing when the topic has none.
  std::optional<std::int32_t> selectedTarget() const;
  // A press on a cell of the view (0-based, relative to its top-left corner): when it is on a
  // reference, that one is selected and its context returned.
  std::optional<std::int32_t> pressAt(int column, int row);

  void scrollTo(int left, int top);  // clamped to the ranges
  void scrollLines(int lines) { scrollTo(left_, top_ + lines); }
  void scrollColumns(int columns) { scrollTo(left_ + columns, top_); }
  void scrollPages(int pages) { scrollLines(pages * (height_ - 1 > 0 ? height_ - 1 : 1)); }

 private:
  void revealSelected();

  const HelpTopic* topic_ = nullptr;
  HelpLayout layout_;
  int width_, height_;
  int top_ = 0, left_ = 0;
  int selected_ = -1;
};

}  // namespace quintava
