// The copy of what the terminal was sent, against a small screen of the framework's own kind.
#include <gtest/gtest.h>

#include "ui/sent_cells.h"

#include <string>
#include <vector>

namespace quintava {
namespace {

using finalcut::FChar;

constexpr unsigned kUnchanged = 8;  // the framework's xmin of a line without changes (its width)

// A screen of one line (eight cells unless told), as the framework's virtual terminal holds it.
class Line {
 public:
  explicit Line(unsigned width = 8) : width_(width), cells_(width) {
    area_.width = static_cast<int>(width);
    area_.height = 1;
    area_.data = cells_.data();
    area_.changes = &change_;
    show(std::string(width, '.'));
  }
  // Composes `text` into the line and marks the cells from `from` to `to` (the end when -1) as
  // printed since the last update.
  void compose(const std::string& text, unsigned from = 0, int to = -1) {
    for (unsigned x = 0; x < width_; ++x) {
      cells_[x] = FChar{};
      cells_[x].ch[0] = static_cast<wchar_t>(text[x]);
      cells_[x].fg_color = finalcut::FColor::Black;
      cells_[x].bg_color = finalcut::FColor::LightGray;
      cells_[x].attr.bit.char_width = text[x] == 'W' ? 2 : 1;
    }
    change_ = {from, to < 0 ? width_ - 1 : static_cast<unsigned>(to), 0};
  }
  // Cells from `from` to `to` printed again as they are.
  void touch(unsigned from, unsigned to) { change_ = {from, to, 0}; }
  // What the framework's update does: sends the range and marks the line as without changes.
  void send() { change_ = {width_, 0, 0}; }
  // Composed, narrowed, sent and recorded: the terminal shows `text`.
  void show(const std::string& text) {
    compose(text);
    sent_.narrow(area_);
    send();
    sent_.record(area_);
  }
  std::pair<unsigned, unsigned> range() const { return {change_.xmin, change_.xmax}; }
  std::string unchangedMarks() const {
    std::string marks;
    for (const FChar& c : cells_) marks += c.attr.bit.no_changes ? '=' : '*';
    return marks;
  }

  unsigned width_;
  SentCells sent_;
  finalcut::FVTerm::FTermArea area_;

 private:
  std::vector<FChar> cells_;
  finalcut::FVTerm::FLineChanges change_{};
};

TEST(SentCells, LeavesOutWhatTheTerminalShowsAndKeepsWhatDiffers) {
  struct Case {
    const char* what;
    std::string shown, composed;
    std::pair<unsigned, unsigned> range;
    std::string marks;
  };
  const std::vector<Case> cases = {
      {"all the same: no change left", "abcdefgh", "abcdefgh", {kUnchanged, 0}, "========"},
      {"one cell", "abcdefgh", "abcXefgh", {3, 3}, "===*===="},
      {"two cells apart: the equal ones between skipped", "abcdefgh", "aXcdefYh", {1, 6}, "=*====*="},
      {"both ends", "abcdefgh", "XbcdefgY", {0, 7}, "*======*"},
      {"a character two cells wide: as the framework has it", "abcdefgh", "abWdefgh", {0, 7}, "********"},
  };
  for (const Case& c : cases) {
    Line line;
    line.show(c.shown);
    line.compose(c.composed);
    line.sent_.narrow(line.area_);
    EXPECT_EQ(line.range(), c.range) << c.what;
    EXPECT_EQ(line.unchangedMarks(), c.marks) << c.what;
  }
}

TEST(SentCells, OnlyCellsPrintedSinceTheLastUpdateAreLookedAt) {
  Line line;
  line.show("abcdefgh");
  line.compose("XbcdeYgh", 4, 7);  // the X is out of the range: the framework does not send it
  line.sent_.narrow(line.area_);
  EXPECT_EQ(line.range(), std::make_pair(5u, 5u));
}

TEST(SentCells, AClearedTerminalOrANewLineIsSentAsComposed) {
  Line line;
  line.show("abcdefgh");
  line.sent_.forget();
  line.compose("abcdefgh");
  line.sent_.narrow(line.area_);
  EXPECT_EQ(line.range(), std::make_pair(0u, 7u)) << "nothing is known of a cleared terminal";
  line.send();
  line.sent_.record(line.area_);
  line.compose("abcdefgh");
  line.sent_.narrow(line.area_);
  EXPECT_EQ(line.range(), std::make_pair(kUnchanged, 0u)) << "known again once sent";
}

// Cells that moved along the line (a block of the timeline grown or shrunk) are moved on the
// terminal, and only what the move does not bring is sent; cells after them that stayed (a window's
// frame) stay; a terminal that cannot move them, or a change too small to be worth it, is sent the
// cells that differ.
TEST(SentCells, CellsMovedAlongTheLineAreMovedOnTheTerminal) {
  const std::string shown = "abcdefghijklmnopqrstuvwxyz0123";
  struct Case {
    const char* what;
    std::string composed;
    std::vector<std::string> shifts;  // as asked for, in order: "+x n" puts in n at x, "-x n" takes out
    std::pair<unsigned, unsigned> range;
  };
  const std::vector<Case> cases = {
      {"two inserted at 3", "abcXYdefghijklmnopqrstuvwxyz01", {"+3 2"}, {3, 4}},
      {"two deleted at 3", "abcfghijklmnopqrstuvwxyz0123XY", {"-3 2"}, {28, 29}},
      {"two inserted at 3, the last four kept", "abcXYdefghijklmnopqrstuvwx0123", {"-24 2", "+3 2"}, {3, 4}},
      {"two deleted at 3, the last four kept", "abcfghijklmnopqrstuvwxyzXY0123", {"-3 2", "+24 2"}, {24, 25}},
      {"too few differ to be worth it", "abcXYfghijklmnopqrstuvwxyz0123", {}, {3, 4}},
  };
  for (const Case& c : cases) {
    Line line(30);
    line.show(shown);
    line.compose(c.composed);
    std::vector<std::string> asked;
    const auto record = [&](char sign) {
      return [&asked, sign](int y, int x, int n, const FChar*) {
        EXPECT_EQ(y, 0);
        asked.push_back(sign + std::to_string(x) + " " + std::to_string(n));
      };
    };
    const SentCells::Shift shift{record('+'), record('-'), false, {}};
    line.sent_.narrow(line.area_, &shift);
    EXPECT_EQ(asked, c.shifts) << c.what;
    EXPECT_EQ(line.range(), c.range) << c.what;
  }
  Line cannot(30);  // a terminal that cannot move cells is sent those that differ
  cannot.show(shown);
  cannot.compose("abcXYdefghijklmnopqrstuvwxyz01");
  cannot.sent_.narrow(cannot.area_);
  EXPECT_EQ(cannot.range(), std::make_pair(3u, 29u));
}

// Lines of the framework's kind, each composed whole.
class Lines {
 public:
  Lines(unsigned width, unsigned height) : width_(width), cells_(width * height), changes_(height) {
    area_.width = static_cast<int>(width);
    area_.height = static_cast<int>(height);
    area_.data = cells_.data();
    area_.changes = changes_.data();
  }
  void compose(const std::vector<std::string>& text) {
    for (unsigned i = 0; i < cells_.size(); ++i) {
      cells_[i] = FChar{};
      cells_[i].ch[0] = static_cast<wchar_t>(text[i / width_][i % width_]);
    }
    for (auto& c : changes_) c = {0, width_ - 1, 0};
  }
  // Sent and recorded: the terminal shows what was composed.
  void send() {
    for (auto& c : changes_) c = {width_, 0, 0};
    sent_.record(area_);
  }
  std::pair<unsigned, unsigned> range(unsigned y) const { return {changes_[y].xmin, changes_[y].xmax}; }

  SentCells sent_;
  finalcut::FVTerm::FTermArea area_{};

 private:
  unsigned width_;
  std::vector<FChar> cells_;
  std::vector<finalcut::FVTerm::FLineChanges> changes_;
};

// What the copy asks the terminal to do, as text: "+y:x n" and "-y:x n" for shifts, "top-bottom:x-end by"
// for rectangles.
struct Asked {
  std::vector<std::string> what;
  SentCells::Shift shift(bool rectangles) {
    const auto line = [this](char sign) {
      return [this, sign](int y, int x, int n, const FChar*) {
        what.push_back(sign + std::to_string(y) + ":" + std::to_string(x) + " " + std::to_string(n));
      };
    };
    SentCells::Shift s{line('+'), line('-'), false, {}};
    if (rectangles)
      s.rectangle = [this](int top, int bottom, int x, int end, int by, const FChar*) {
        what.push_back(std::to_string(top) + "-" + std::to_string(bottom) + ":" + std::to_string(x) + "-" +
                       std::to_string(end) + " " + std::to_string(by));
      };
    return s;
  }
};

// Lines moved alike, a frame after them, are moved by shifts in one column one line after another:
// every line's first shift before any line's second.
TEST(SentCells, EachLinesFirstShiftGoesOutBeforeAnyLinesSecond) {
  Lines lines(30, 2);
  lines.compose({"abcdefghijklmnopqrstuvwxyz012|", "abcdefghijklmnopqrstuvwxyz012|"});
  lines.sent_.narrow(lines.area_);
  lines.send();
  lines.compose({"abcXdefghijklmnopqrstuvwxyz01|", "abcXdefghijklmnopqrstuvwxyz01|"});
  Asked asked;
  const auto shift = asked.shift(false);
  lines.sent_.narrow(lines.area_, &shift);
  EXPECT_EQ(asked.what, (std::vector<std::string>{"-0:28 1", "-1:28 1", "+0:3 1", "+1:3 1"}));
  EXPECT_EQ(lines.range(0), std::make_pair(3u, 3u)) << "the frame stays where it was";
}

// Where the terminal has margins, lines next to each other moved alike are one rectangle, from the
// first column any of them moves from; lines moved apart, or too little to pay for the margins, are
// shifted line by line.
TEST(SentCells, LinesMovedAlikeAreOneRectangleWhereTheTerminalHasMargins) {
  const std::string shown = "abcdefghijklmnopqrstuvwxyz012|";
  const struct {
    const char* what;
    std::vector<std::string> composed;
    std::vector<std::string> asked;
    std::vector<std::pair<unsigned, unsigned>> ranges;
  } cases[] = {
      {"one put in at 3 on each line",
       {"abcXdefghijklmnopqrstuvwxyz01|", "abcXdefghijklmnopqrstuvwxyz01|", "abcXdefghijklmnopqrstuvwxyz01|"},
       {"0-2:3-29 1"},
       {{3, 3}, {3, 3}, {3, 3}}},
      {"the middle line's new cell is the one that was there: moved from 3 too",
       {"abcXdefghijklmnopqrstuvwxyz01|", "abcddefghijklmnopqrstuvwxyz01|", "abcXdefghijklmnopqrstuvwxyz01|"},
       {"0-2:3-29 1"},
       {{3, 3}, {3, 3}, {3, 3}}},
      {"two taken out at 5",
       {"abcdehijklmnopqrstuvwxyz012XY|", "abcdehijklmnopqrstuvwxyz012XY|", "abcdehijklmnopqrstuvwxyz012XY|"},
       {"0-2:5-29 -2"},
       {{27, 28}, {27, 28}, {27, 28}}},
      {"moved by two amounts: shifts",
       {"abcXdefghijklmnopqrstuvwxyz01|", "abcXYdefghijklmnopqrstuvwxyz0|", shown},
       {"-0:28 1", "-1:27 2", "+0:3 1", "+1:3 2"},
       {{3, 3}, {3, 4}, {30, 0}}},
      {"one line: its shifts cost less than margins",
       {"abcXdefghijklmnopqrstuvwxyz01|", shown, shown},
       {"-0:28 1", "+0:3 1"},
       {{3, 3}, {30, 0}, {30, 0}}},
  };
  for (const auto& c : cases) {
    Lines lines(30, 3);
    lines.compose({shown, shown, shown});
    lines.sent_.narrow(lines.area_);
    lines.send();
    lines.compose(c.composed);
    Asked asked;
    const auto shift = asked.shift(true);
    lines.sent_.narrow(lines.area_, &shift);
    EXPECT_EQ(asked.what, c.asked) << c.what;
    for (unsigned y = 0; y < 3; ++y) EXPECT_EQ(lines.range(y), c.ranges[y]) << c.what << ", line " << y;
  }
}

// The framework holds an update back at times (a resize not yet followed, a flush too soon): what it
// did not send is still to be sent, and compared with what was sent before.
TEST(SentCells, AnUpdateHeldBackLeavesTheCopyAsItWas) {
  Line line;
  line.show("abcdefgh");
  line.compose("abcXefgh");
  line.sent_.narrow(line.area_);
  line.sent_.record(line.area_);  // not sent: the range still pending
  line.compose("abcXefgh", 3, 3);
  line.sent_.narrow(line.area_);
  EXPECT_EQ(line.range(), std::make_pair(3u, 3u));
}

// The output changes cells as it sends them (no colours on a monochrome terminal): the copy keeps
// them as composed, so the same picture composed again is found the same.
TEST(SentCells, TheCopyKeepsCellsAsComposedNotAsTheOutputLeftThem) {
  Line line;
  line.compose("abcdefgh");
  line.sent_.narrow(line.area_);
  line.area_.data[2].fg_color = finalcut::FColor::Default;  // what the output may do to a cell
  line.area_.data[2].bg_color = finalcut::FColor::Default;
  line.send();
  line.sent_.record(line.area_);
  line.compose("abcdefgh");
  line.sent_.narrow(line.area_);
  EXPECT_EQ(line.range(), std::make_pair(kUnchanged, 0u));

  // A cell the output changed stays so in the framework's screen while other cells of its line are
  // sent: the copy keeps it as composed.
  line.send();
  line.sent_.record(line.area_);
  line.area_.data[6].fg_color = finalcut::FColor::Default;
  line.area_.data[6].bg_color = finalcut::FColor::Default;
  line.touch(2, 3);
  line.sent_.narrow(line.area_);
  line.send();
  line.sent_.record(line.area_);
  line.compose("abcdefgh");
  line.sent_.narrow(line.area_);
  EXPECT_EQ(line.range(), std::make_pair(kUnchanged, 0u)) << "composed again, the cell is as it was sent";
}

}  // namespace
}  // namespace quintava

namespace quintava {
namespace {

// A blank shows its background only: one in another text colour is the same on the screen, and is
// not sent again; a letter in another colour, or a blank on another background, is.
TEST(SentCells, ABlankInAnotherTextColourIsTheSameOnTheScreen) {
  const struct {
    const char* what;
    unsigned at;
    finalcut::FColor fg, bg;
    std::pair<unsigned, unsigned> range;
  } cases[] = {
      {"a blank, another text colour", 1, finalcut::FColor::Red, finalcut::FColor::LightGray, {8, 0}},
      {"a blank, another background", 1, finalcut::FColor::Black, finalcut::FColor::Blue, {1, 1}},
      {"a letter, another text colour", 0, finalcut::FColor::Red, finalcut::FColor::LightGray, {0, 0}},
  };
  for (const auto& c : cases) {
    Line line;
    line.show("a b c d ");
    line.compose("a b c d ");
    line.area_.data[c.at].fg_color = c.fg;
    line.area_.data[c.at].bg_color = c.bg;
    line.sent_.narrow(line.area_);
    EXPECT_EQ(line.range(), c.range) << c.what;
  }
}

}  // namespace
}  // namespace quintava
