#include "ui/timeline_view.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "model/program_edits.h"
#include "model/running_time.h"
#include "model/settings_words.h"
#include "ui/edit_keys.h"
#include "ui/message_box.h"

namespace quintava {

using namespace finalcut;

namespace {

constexpr int kTickMs = 50;  // how often a dry run looks at its clock

bool wideGlyphs() { return FTerm::hasUTF8(); }

std::string seconds(double s, bool tenths) {
  char text[32];
  std::snprintf(text, sizeof text, tenths ? "%.1f s" : "%.0f s", s);
  return text;
}

}  // namespace

TimelineView::TimelineView(FWidget* parent, StepProgram& program, const DeviceSettings& settings, UndoHistory& history,
                           int selected)
    : SizedWidget(parent), program_(program), settings_(settings), history_(history) {
  setFocusable();
  selected_ = std::clamp(selected, 0, std::max(0, static_cast<int>(program.programLength) - 1));
}

int TimelineView::columns() const { return std::max(1, static_cast<int>(getWidth()) - kLabelWidth - 1); }

void TimelineView::resized() {
  timeline_ = layoutTimeline(program_, columns());
  selected_ = std::clamp(selected_, 0, static_cast<int>(timeline_.blocks.size()) - 1);
  scroll_ = scrollFor(timeline_, selected_, columns(), scroll_);
}

void TimelineView::select(int step) {
  selected_ = std::clamp(step, 0, static_cast<int>(timeline_.blocks.size()) - 1);
  scroll_ = scrollFor(timeline_, selected_, columns(), scroll_);
  redraw();
}

void TimelineView::startRun() {
  player_.load(playedProgramOf(program_, settings_), ProgramPlayer::Clock::now());
  playing_ = true;
  if (timer_ == 0) timer_ = addTimer(kTickMs);
  redraw();
}

void TimelineView::stopRun() {
  playing_ = false;
  if (timer_ != 0) delTimer(timer_);
  timer_ = 0;
  redraw();
}

void TimelineView::onTimer(FTimerEvent*) {
  if (!playing_) return;
  const int step = player_.step();
  const auto outputs = player_.outputs();
  player_.advance(ProgramPlayer::Clock::now());
  if (player_.step() >= 0) scroll_ = scrollFor(timeline_, player_.step(), columns(), scroll_);
  if (step != player_.step() || outputs != player_.outputs()) redraw();
}

namespace {

constexpr auto kCtrlC = static_cast<FKey>(0x03);
constexpr auto kCtrlV = static_cast<FKey>(0x16);
constexpr auto kCtrlX = static_cast<FKey>(0x18);

// What was copied or cut, for a paste in any overview of this run.
std::vector<StepCopy>& clipboard() {
  static std::vector<StepCopy> steps;
  return steps;
}

}  // namespace

int TimelineView::selectionStart() const { return anchor_ < 0 ? selected_ : std::min(anchor_, selected_); }
int TimelineView::selectionEnd() const { return anchor_ < 0 ? selected_ : std::max(anchor_, selected_); }

void TimelineView::edited() {
  history_.note(program_);
  resized();
  redraw();
}

bool TimelineView::editKey(FKey key) {
  const auto code = static_cast<std::uint32_t>(key);
  const bool digit = row_ == kDelayRow && code >= '0' && code <= '9';
  if (!digit) typed_.clear();  // digits type one delay together, any other key ends it
  // The steps chosen (one, or a run with Shift) taken out, the cursor on what comes after them.
  const auto removeChosen = [this] {
    deleteSteps(program_, selectionStart(), selectionEnd());
    selected_ = selectionStart();
    anchor_ = -1;
  };
  if (isUndoKey(key) || isRedoKey(key)) {
    if (isUndoKey(key) ? history_.undo(program_) : history_.redo(program_)) {
      anchor_ = -1;
      edited();
    }
    return true;
  }
  if (key == FKey::Space && row_ < kDelayRow) {
    switchOutput(program_, selected_, row_);
  } else if (digit) {
    typed_ += static_cast<char>(code);  // a second digit adds to the first
    const int delay = std::stoi(typed_);
    if (typed_.size() == 2) typed_.clear();  // two digits make a whole delay
    if (!setDelay(program_, selected_, delay)) {
      typed_.clear();
      showError(this, "Delay value 1-99 !");
      return true;
    }
  } else if (row_ == kDelayRow && (key == static_cast<FKey>('+') || key == static_cast<FKey>('-'))) {
    changeDelay(program_, selected_, key == static_cast<FKey>('+') ? 1 : -1);
  } else if (key == FKey::Insert) {
    if (!insertStep(program_, selected_)) {
      showError(this, "The program has 50 steps:\nthere is no room for another.");
      return true;
    }
  } else if (key == FKey::Del_char) {
    removeChosen();
  } else if (key == static_cast<FKey>('e') || key == static_cast<FKey>('E')) {
    endAfter(program_, selected_);
  } else if (key == kCtrlC || key == FKey::Ctrl_insert || key == kCtrlX || key == FKey::Shift_del_char) {
    clipboard() = copySteps(program_, selectionStart(), selectionEnd());
    if (key == kCtrlC || key == FKey::Ctrl_insert) return true;
    removeChosen();
  } else if (key == kCtrlV || key == FKey::Shift_insert) {
    if (clipboard().empty()) return true;
    if (!pasteSteps(program_, selected_, clipboard())) {
      showError(this, "The paste would push steps\npast step 50.");
      return true;
    }
  } else {
    return false;
  }
  edited();
  return true;
}

void TimelineView::onKeyPress(FKeyEvent* ev) {
  const FKey key = ev->key();
  const int last = static_cast<int>(timeline_.blocks.size()) - 1;
  const bool shifted = key == FKey::Shift_left || key == FKey::Shift_right;
  if (key == FKey::Left || key == FKey::Right || shifted) {
    if (shifted && anchor_ < 0) anchor_ = selected_;
    if (!shifted) anchor_ = -1;
    typed_.clear();
    select(selected_ + (key == FKey::Right || key == FKey::Shift_right ? 1 : -1));
  } else if (key == FKey::Home || key == FKey::End) {
    anchor_ = -1;
    typed_.clear();
    select(key == FKey::Home ? 0 : last);
  } else if (key == FKey::Up || key == FKey::Down) {
    row_ = (row_ + (key == FKey::Down ? 1 : kDelayRow)) % (kDelayRow + 1);
    typed_.clear();
    redraw();
  } else if (key == static_cast<FKey>('r') || key == static_cast<FKey>('R') || (playing_ && key == FKey::Space)) {
    if (!playing_) startRun();
    else player_.press(ProgramPlayer::Clock::now());  // the start button, or a clock pulse
    redraw();
  } else if (!playing_ && editKey(key)) {
    // taken by the grid
  } else if (isEnterKey(key)) {
    stopRun();
    if (onEdit_) onEdit_();
  } else if (isEscapeKey(key) && playing_) {
    stopRun();  // the first Esc ends the dry run; the next one closes the window
  } else {
    return;  // not accepted: the window and the application see it
  }
  ev->accept();
}

// Two clicks in a row on one cell come as a double click: the second acts as a click too.
void TimelineView::onMouseDoubleClick(FMouseEvent* ev) { onMouseDown(ev); }

void TimelineView::onMouseDown(FMouseEvent* ev) {
  if (ev->getButton() != MouseButton::Left) return;
  const int cell = ev->getX() - 1 - kLabelWidth + scroll_;
  const int step = stepAt(timeline_, cell);
  if (step < 0) return;
  // Rows 2..9 are the outputs, row 10 the delays (1-based, as the view counts them).
  const int row = ev->getY() - 2;
  const bool onGrid = row >= 0 && row <= kDelayRow && !playing_;
  if (onGrid && step == selected_ && row == row_ && row < kDelayRow) {
    switchOutput(program_, step, row);  // a click on the cursor's cell switches it
    edited();
    return;
  }
  anchor_ = -1;
  typed_.clear();
  if (onGrid) row_ = row;
  select(step);
}

void TimelineView::draw() {
  // Every row painted in full first: a child that is not a window must not clear its area.
  const FString blank{getWidth(), L' '};
  setColor(FColor::Black, FColor::LightGray);
  for (int y = 1; y <= kRows; ++y) print() << FPoint{1, y} << blank;
  drawAxis(1);
  drawOutputs();
  drawRunRows();
  drawSummary();
}

// Step numbers over the start of their blocks, where they fit, and the end of the program.
void TimelineView::drawAxis(int y) {
  std::string row(static_cast<std::size_t>(columns()), ' ');
  int freeFrom = 0;
  for (const TimelineBlock& b : timeline_.blocks) {
    const int at = b.column - scroll_;
    const std::string number = std::to_string(b.step + 1);
    if (at < freeFrom || at < 0 || at + static_cast<int>(number.size()) > columns()) continue;
    row.replace(static_cast<std::size_t>(at), number.size(), number);
    freeFrom = at + static_cast<int>(number.size()) + 1;
  }
  print() << FPoint{1, y} << FString{"step  "} << FString{row};
  // "end" over the end of the program, moved left where it would reach the frame.
  const int end = timeline_.width - scroll_;
  const int width = static_cast<int>(getWidth());
  if (end >= 0 && end <= columns())
    print() << FPoint{1 + std::min(kLabelWidth + end, width - 3), y} << FString{"end"};
}

void TimelineView::drawOutputs() {
  const bool mono = FVTerm::getFOutput()->isMonochron();
  const bool utf8 = wideGlyphs();
  const int end = timeline_.width - scroll_;
  for (int k = 0; k < 8; ++k) {
    const int y = 2 + k;
    const bool cursorRow = k == row_ && !playing_;
    setColor(cursorRow ? FColor::White : FColor::Black, cursorRow ? FColor::Blue : FColor::LightGray);
    print() << FPoint{1, y} << FString{"out " + std::to_string(k + 1)};
    setColor(FColor::Black, FColor::LightGray);
    print() << FPoint{6, y} << FString{" "};
    for (int cell = 0; cell < columns(); ++cell) {
      const int step = stepAt(timeline_, cell + scroll_);
      if (step < 0) continue;
      const bool on = ((program_.stepOutputs[static_cast<std::size_t>(step)] >> k) & 1) != 0;
      const bool chosen = step == selected_;
      const bool inRun = anchor_ >= 0 && step >= selectionStart() && step <= selectionEnd();
      const bool running = playing_ && step == player_.step();
      if (mono) setReverse(on);
      else setColor(on ? (running ? FColor::Yellow : FColor::Blue) : FColor::DarkGray,
                    chosen ? FColor::Cyan : inRun ? FColor::LightGreen : FColor::LightGray);
      // A block's first cell starts it, so equal neighbours stay apart.
      const bool first = cell + scroll_ == timeline_.blocks[static_cast<std::size_t>(step)].column;
      const wchar_t glyph = on ? (utf8 ? L'\u2588' : L'#') : (first ? (utf8 ? L'\u2502' : L'|') : (utf8 ? L'\u00B7' : L'.'));
      print() << FPoint{1 + kLabelWidth + cell, y} << glyph;
      if (mono) unsetReverse();
    }
    setColor(FColor::Red, FColor::LightGray);
    if (end >= 0 && end < columns() + 1) print() << FPoint{1 + kLabelWidth + end, y} << (utf8 ? L'\u2503' : L'!');
  }
}

// Each step's delay at the start of its block, the cursor's step marked when the cursor is on it.
void TimelineView::drawDelays(int y) {
  setColor(row_ == kDelayRow ? FColor::White : FColor::Black, row_ == kDelayRow ? FColor::Blue : FColor::LightGray);
  print() << FPoint{1, y} << FString{"delay "};
  for (const TimelineBlock& b : timeline_.blocks) {
    const int at = b.column - scroll_;
    const std::string delay = std::to_string(program_.stepDelays[static_cast<std::size_t>(b.step)]);
    if (at < 0 || at + static_cast<int>(delay.size()) > columns()) continue;
    const bool cursor = b.step == selected_ && row_ == kDelayRow;
    setColor(cursor ? FColor::White : FColor::Black, cursor ? FColor::Blue : FColor::LightGray);
    print() << FPoint{1 + kLabelWidth + at, y} << FString{delay};
  }
  setColor(FColor::Black, FColor::LightGray);
}

// The play head under the step that plays (the delays in its place otherwise), and eight lamps.
void TimelineView::drawRunRows() {
  setColor(FColor::Black, FColor::LightGray);
  const bool utf8 = wideGlyphs();
  if (!playing_) drawDelays(10);
  if (playing_ && player_.step() >= 0) {
    const int at = timeline_.blocks[static_cast<std::size_t>(player_.step())].column - scroll_;
    if (at >= 0 && at < columns()) print() << FPoint{1 + kLabelWidth + at, 10} << (utf8 ? L'\u25B2' : L'^');
  }
  std::string lamps = "lamps ";
  for (int k = 0; k < 8; ++k) {
    const bool on = playing_ && ((player_.outputs() >> k) & 1) != 0;
    lamps += std::to_string(k + 1) + (on ? "[*] " : "[ ] ");
  }
  std::string state = "R: dry run";
  if (playing_) {
    switch (player_.state()) {
      case ProgramPlayer::State::WaitingForButton: state = "waiting for the start button: R"; break;
      case ProgramPlayer::State::Playing: state = "playing step " + std::to_string(player_.step() + 1) + "; Esc stops"; break;
      case ProgramPlayer::State::Stepping: state = "step mode: R is the clock pulse; Esc stops"; break;
      case ProgramPlayer::State::Finished: state = "finished"; break;
    }
  }
  printRow(11, lamps + state);
}

void TimelineView::drawSummary() {
  setColor(FColor::Black, FColor::LightGray);
  const int n = static_cast<int>(timeline_.blocks.size());
  const int s = selected_;
  std::string outputs;
  for (int k = 0; k < 8; ++k)
    if ((program_.stepOutputs[static_cast<std::size_t>(s)] >> k) & 1) outputs += " out " + std::to_string(k + 1);
  printRow(12, "Step " + std::to_string(s + 1) + " of " + std::to_string(n) + ": " +
                   std::to_string(program_.stepDelays[static_cast<std::size_t>(s)]) + " s," +
                   (outputs.empty() ? " all off" : outputs));
  printRow(13, "Length " + stepsText(n) + ": " + seconds(runningSeconds(program_, false), false) + " at Normal speed, " +
                   seconds(runningSeconds(program_, true), true) + " at Fast speed");
  printRow(14, "Settings: " + settingsSentence(settings_));
  printRow(15, "Space on/off 0-9+- delay Ins Del E ^C^X^V AltBS undo ^Y redo R run Enter edit");
}

// A row of text, cut at the view's right edge: it never reaches the window's frame.
void TimelineView::printRow(int y, const std::string& text) {
  print() << FPoint{1, y} << FString{text.substr(0, getWidth())};
}

}  // namespace quintava
