/*
 * Keeps a topic's layout, the selected reference and the scroll position in step as keys, presses
 * and size changes arrive. show fills the layout and resets the rest; later scrolling goes through
 * scrollTo, which holds it to what the layout and view size allow.
 */
#include "help/help_viewport.h"

#include <algorithm>

namespace quintava {

void HelpViewport::show(const HelpTopic& topic) {
  // Only the address is kept, and resize lays the topic out again from it, so the topic must stay
  // alive while it is shown.
  topic_ = &topic;
  layout_ = layoutTopic(topic, width_);
  selected_ = layout_.crossRefs.empty() ? -1 : 0;
  top_ = left_ = 0;
}

void HelpViewport::resize(int width, int height) {
  const bool rewrap = width != width_;
  width_ = width;
  height_ = height;
  if (rewrap && topic_) layout_ = layoutTopic(*topic_, width_);
  if (selected_ >= static_cast<int>(layout_.crossRefs.size())) selected_ = layout_.crossRefs.empty() ? -1 : 0;
  // The old position may lie past the new ranges, so it is clamped again.
  scrollTo(left_, top_);
}

// Never below 0, as the clamp in scrollTo needs: 30 lines at height 10 give 20, 5 lines give 0.
int HelpViewport::maxTop() const { return std::max(0, static_cast<int>(layout_.lines.size()) - height_); }

int HelpViewport::maxLeft() const { return std::max(0, layout_.widestLine - width_); }

void HelpViewport::scrollTo(int left, int top) {
  left_ = std::clamp(left, 0, maxLeft());
  top_ = std::clamp(top, 0, maxTop());
}

void HelpViewport::selectNext() {
  const int count = static_cast<int>(layout_.crossRefs.size());
  if (count == 0) return;
  selected_ = (selected_ + 1) % count;
  revealSelected();
}

void HelpViewport::selectPrevious() {
  const int count = static_cast<int>(layout_.crossRefs.size());
  if (count == 0) return;
  // Adding count first keeps the sum from going negative: with 3 references, 0 becomes (0 + 2) % 3
  // = 2.
  selected_ = (selected_ + count - 1) % count;
  revealSelected();
}

void HelpViewport::revealSelected() {
  const auto& ref = layout_.crossRefs[static_cast<std::size_t>(selected_)];
  int top = top_;
  if (ref.row < top) top = ref.row;
  // Row 15 at height 10 gives top 6, which makes it the last row shown.
  if (ref.row >= top + height_) top = ref.row - height_ + 1;
  int left = left_;
  if (ref.column + ref.width > left + width_) left = ref.column + ref.width - width_;
  // Tested last so that a reference wider than the view shows its start, not its end.
  if (ref.column < left) left = ref.column;
  scrollTo(left, top);
}

std::optional<std::int32_t> HelpViewport::selectedTarget() const {
  if (selected_ < 0 || selected_ >= static_cast<int>(layout_.crossRefs.size())) return std::nullopt;
  return layout_.crossRefs[static_cast<std::size_t>(selected_)].target;
}

std::optional<std::int32_t> HelpViewport::pressAt(int column, int row) {
  if (column < 0 || row < 0 || column >= width_ || row >= height_) return std::nullopt;
  const int line = top_ + row;
  const int cell = left_ + column;
  for (std::size_t i = 0; i < layout_.crossRefs.size(); ++i) {
    const auto& ref = layout_.crossRefs[i];
    if (ref.row == line && cell >= ref.column && cell < ref.column + ref.width) {
      selected_ = static_cast<int>(i);
      return ref.target;
    }
  }
  return std::nullopt;
}

}  // namespace quintava
