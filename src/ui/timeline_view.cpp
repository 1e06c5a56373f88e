#include "ui/timeline_view.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>

#include "editor/grid_keys.h"
#include "model/program_fingerprint.h"
#include "model/running_time.h"
#include "model/settings_words.h"
#include "ui/edit_keys.h"
#include "ui/message_box.h"

namespace quintava {

using namespace finalcut;

namespace {

constexpr int kTickMs = 50;  // how often a dry run looks at its clock
constexpr int kAxisRow = 1, kFirstOutputRow = 2;  // rows of the view, 1-based: the outputs, then the delays
constexpr int kDelayRowY = kFirstOutputRow + GridEditor::kDelayRow;

bool wideGlyphs() { return FTerm::hasUTF8(); }
bool monochrome() { return FVTerm::getFOutput()->isMonochron(); }

// Without colour the marks are attributes; each cell sets all three, so none leaks to the next.
void setMarks(bool bold, bool underline, bool reverse) {
  FVTerm::setBold(bold);
  FVTerm::setUnderline(underline);
  FVTerm::setReverse(reverse);
}

std::string seconds(double s, bool tenths) {
  char text[32];
  std::snprintf(text, sizeof text, tenths ? "%.1f s" : "%.0f s", s);
  return text;
}

constexpr auto kCtrlC = static_cast<FKey>(0x03);
constexpr auto kCtrlV = static_cast<FKey>(0x16);
constexpr auto kCtrlX = static_cast<FKey>(0x18);

// What was copied or cut, for a paste in any overview of this run.
std::vector<StepCopy>& clipboard() {
  static std::vector<StepCopy> steps;
  return steps;
}

// The grid's key for a key of the terminal.
std::optional<GridKey> gridKeyOf(FKey key) {
  const auto code = static_cast<std::uint32_t>(key);
  if (code >= '0' && code <= '9') return GridKey::Digit;
  if (isUndoKey(key)) return GridKey::Undo;
  if (isRedoKey(key)) return GridKey::Redo;
  switch (key) {
    case FKey::Left: return GridKey::Left;
    case FKey::Right: return GridKey::Right;
    case FKey::Shift_left: return GridKey::ShiftLeft;
    case FKey::Shift_right: return GridKey::ShiftRight;
    case FKey::Home: return GridKey::Home;
    case FKey::End: return GridKey::End;
    case FKey::Up: return GridKey::Up;
    case FKey::Down: return GridKey::Down;
    case FKey::Space: return GridKey::Space;
    case FKey::Insert: return GridKey::Insert;
    case FKey::Del_char: return GridKey::Delete;
    case FKey::Ctrl_insert: return GridKey::Copy;
    case FKey::Shift_del_char: return GridKey::Cut;
    case FKey::Shift_insert: return GridKey::Paste;
    case FKey::Meta_left: case FKey::Ctrl_left: return GridKey::MoveLeft;
    case FKey::Meta_right: case FKey::Ctrl_right: return GridKey::MoveRight;
    default: break;
  }
  if (key == static_cast<FKey>('+')) return GridKey::Plus;
  if (key == static_cast<FKey>('-')) return GridKey::Minus;
  if (key == static_cast<FKey>('e') || key == static_cast<FKey>('E')) return GridKey::EndHere;
  if (key == kCtrlC) return GridKey::Copy;
  if (key == kCtrlX) return GridKey::Cut;
  if (key == kCtrlV) return GridKey::Paste;
  if (key == static_cast<FKey>('[')) return GridKey::RotateLeft;
  if (key == static_cast<FKey>(']')) return GridKey::RotateRight;
  return std::nullopt;
}

// Keys that only move: they work while a dry run plays.
bool onlyMoves(GridKey key) {
  switch (key) {
    case GridKey::Left: case GridKey::Right: case GridKey::ShiftLeft: case GridKey::ShiftRight:
    case GridKey::Home: case GridKey::End: case GridKey::Up: case GridKey::Down: return true;
    default: return false;
  }
}

}  // namespace

TimelineView::TimelineView(FWidget* parent, StepProgram& program, const DeviceSettings& settings, UndoHistory& history,
                           int selected)
    : SizedWidget(parent), program_(program), settings_(settings), grid_(program, history, clipboard(), selected) {
  setFocusable();
  setVisibleCursor();  // a braille display or screen reader follows it to the grid's cursor
}

int TimelineView::selected() const { return std::min(grid_.cursor(), grid_.length() - 1); }

bool TimelineView::fast() const { return settings_.speed == 1; }

int TimelineView::columns() const { return std::max(1, static_cast<int>(getWidth()) - kLabelWidth - 1); }

void TimelineView::resized() { layOut(layoutForEditing(program_, columns(), fast())); }

void TimelineView::layOut(Timeline timeline) {
  timeline_ = std::move(timeline);
  scroll_ = scrollFor(timeline_, grid_.cursor(), columns(), scroll_);
}

void TimelineView::show(GridOutcome outcome) {
  layOut(relayoutTimeline(program_, columns(), fast(), timeline_));
  redraw();
  const std::string refusal = gridOutcomeText(outcome);
  if (!refusal.empty()) showError(this, refusal);
}

void TimelineView::startRun() {
  const auto now = ProgramPlayer::Clock::now();
  clock_.start(now);
  player_.load(playedProgramOf(program_, settings_), clock_.at(now));
  begun_.reset();
  if (player_.state() == ProgramPlayer::State::Playing) begun_ = clock_.at(now);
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

// A press that starts a run (the start button, or again after a one-time run) starts its clock.
void TimelineView::pressRun(ProgramPlayer::Clock::time_point now) {
  const auto before = player_.state();
  const auto played = clock_.at(now);
  player_.press(played);
  if (before != player_.state() && player_.state() == ProgramPlayer::State::Playing) begun_ = played;
}

void TimelineView::onTimer(FTimerEvent*) {
  if (!playing_) return;
  const int step = player_.step();
  const auto outputs = player_.outputs();
  const auto now = ProgramPlayer::Clock::now();
  player_.advance(clock_.at(now));
  if (player_.step() >= 0) scroll_ = scrollFor(timeline_, player_.step(), columns(), scroll_);
  if (step != player_.step() || outputs != player_.outputs() || clockLine(now) != clockShown_) redraw();
}

// The run's elapsed and remaining time on the internal clock; nothing in step mode, where pulses
// and not time move it.
std::string TimelineView::clockLine(ProgramPlayer::Clock::time_point now) const {
  if (settings_.clockMode == 1 || timeline_.blocks.empty()) return {};
  const TimelineBlock& last = timeline_.blocks.back();
  const long pass = 100 * (last.start + last.tenths);
  const auto elapsed = begun_ ? clock_.at(now) - *begun_ : ProgramPlayer::Clock::duration::zero();
  return runClockText(clock_.speed(), static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()),
                      pass, settings_.periodicity != 1, fast());
}

void TimelineView::onKeyPress(FKeyEvent* ev) {
  const FKey key = ev->key();
  const std::optional<GridKey> gridKey = gridKeyOf(key);
  const auto code = static_cast<std::uint32_t>(key);
  if (key == static_cast<FKey>('r') || key == static_cast<FKey>('R') || (playing_ && key == FKey::Space)) {
    if (!playing_) startRun();
    else pressRun(ProgramPlayer::Clock::now());
    redraw();
  } else if (playing_ && code >= '1' && code < '1' + std::size(RunClock::kSpeeds)) {
    clock_.setSpeed(RunClock::kSpeeds[code - '1'], ProgramPlayer::Clock::now());
    redraw();
  } else if (!playing_ && (key == static_cast<FKey>('o') || key == static_cast<FKey>('O'))) {
    if (grid_.pastTheEnd() || !chooseChange_) return;  // no step chosen there
    if (const auto change = chooseChange_(grid_.runFirst(), grid_.runLast())) show(grid_.change(*change));
  } else if (gridKey && (!playing_ || onlyMoves(*gridKey))) {
    const GridOutcome outcome = grid_.press(*gridKey, static_cast<char>(static_cast<std::uint32_t>(key)));
    // A key that means nothing here goes on to the window, but undo and redo are the grid's.
    if (outcome == GridOutcome::Ignored && *gridKey != GridKey::Undo && *gridKey != GridKey::Redo) return;
    show(outcome);
  } else if (isEnterKey(key)) {
    if (!grid_.pastTheEnd()) {  // past the last step there is no step to edit
      stopRun();
      if (onEdit_) onEdit_();
    }
  } else if ((key == static_cast<FKey>('n') || key == static_cast<FKey>('N')) && grid_.row() < kDelayRow) {
    if (!playing_ && onName_) onName_(grid_.row());
    redraw();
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
  const int cell = ev->getX() - 1 - kLabelWidth;
  // A row of each output, then the delays; a click on a row's label chooses the row.
  const int row = ev->getY() - kFirstOutputRow;
  const bool onGrid = row >= 0 && row <= kDelayRow && !playing_;
  if (cell < 0) {
    if (onGrid) show(grid_.chooseRow(row));
    return;
  }
  int step = stepAt(timeline_, cell + scroll_);
  if (cell + scroll_ == timeline_.width) step = grid_.length();  // the end of the program
  if (step < 0) return;
  show(grid_.click(step, onGrid ? row : -1));
}

void TimelineView::draw() {
  // Every row painted in full first: a child that is not a window must not clear its area.
  const FString blank{getWidth(), L' '};
  setMarks(false, false, false);
  setColor(FColor::Black, FColor::LightGray);
  for (int y = 1; y <= kRows; ++y) print() << FPoint{1, y} << blank;
  drawAxis(kAxisRow);
  drawOutputs();
  drawRunRows();
  drawSummary();
  setMarks(false, false, false);
  placeCursor();
}

void TimelineView::placeCursor() {
  const int at = (grid_.pastTheEnd() ? timeline_.width : timeline_.blocks[static_cast<std::size_t>(grid_.cursor())].column) - scroll_;
  const int y = grid_.row() == kDelayRow ? kDelayRowY : kFirstOutputRow + grid_.row();
  setCursorPos(FPoint{1 + kLabelWidth + std::clamp(at, 0, columns()), y});
}

// Step numbers over the start of their blocks where they stand apart, and the end of the program.
void TimelineView::drawAxis(int y) {
  const auto labels = stepLabels(timeline_, scroll_, columns(), grid_.cursor());
  print() << FPoint{1, y} << FString{"step  "} << FString{labelRow(labels, columns() + 1)};
  if (playing_) return;
  // The cursor's step number is marked, as its delay is under the grid: the two and the cursor's
  // cell show the step, so a move changes a few cells and not two columns.
  for (const TimelineLabel& label : labels) {
    if (label.step != (grid_.pastTheEnd() ? -1 : grid_.cursor())) continue;
    if (monochrome()) setMarks(true, false, false);
    else setColor(FColor::Black, FColor::Cyan);
    print() << FPoint{1 + kLabelWidth + label.at, y} << FString{label.text};
    setMarks(false, false, false);
    setColor(FColor::Black, FColor::LightGray);
  }
}

void TimelineView::drawOutputs() {
  const bool mono = monochrome();
  const bool utf8 = wideGlyphs();
  const int end = timeline_.width - scroll_;
  const bool atEnd = grid_.pastTheEnd() && !playing_;
  for (int k = 0; k < kController.outputs; ++k) {
    const int y = kFirstOutputRow + k;
    const bool cursorRow = k == grid_.row() && !playing_;
    setColor(cursorRow ? FColor::White : FColor::Black, cursorRow ? FColor::Blue : FColor::LightGray);
    if (mono) setMarks(false, false, cursorRow);
    const std::string label = names_ ? outputLabel(*names_, k, kLabelWidth - 1) : "out " + std::to_string(k + 1);
    print() << FPoint{1, y} << FString{label + std::string(kLabelWidth - 1 - label.size(), ' ')};
    setMarks(false, false, false);
    setColor(FColor::Black, FColor::LightGray);
    print() << FPoint{6, y} << FString{" "};
    for (int cell = 0; cell < columns(); ++cell) {
      const int step = stepAt(timeline_, cell + scroll_);
      if (step < 0) continue;
      const bool on = ((program_.stepOutputs[static_cast<std::size_t>(step)] >> k) & 1) != 0;
      const bool chosen = step == grid_.cursor() && cursorRow;
      const bool inRun = grid_.hasRun() && step >= grid_.runFirst() && step <= grid_.runLast();
      const bool running = playing_ && step == player_.step();
      // Without colour: the cursor's cell bold and underlined, the chosen run underlined. With
      // colour one text colour serves the whole row, and a cell that is on is a blank in it (a
      // byte, a run of them a few, and the blanks a shift puts in can be it); the cursor's is a
      // block in it on the cursor's colour.
      const FColor lit = running ? FColor::Yellow : FColor::Blue;
      const bool block = on && (mono || chosen);
      if (mono) setMarks(chosen || running, inRun || chosen, on);
      else if (on && !chosen) setColor(lit, lit);
      else setColor(lit, chosen ? FColor::Cyan : inRun ? FColor::LightGreen : FColor::LightGray);
      // The first cell of a block that is off starts it, so equal neighbours stay apart; the rest
      // is blank.
      const bool first = cell + scroll_ == timeline_.blocks[static_cast<std::size_t>(step)].column;
      const wchar_t glyph = block ? (utf8 ? L'\u2588' : L'#') : !on && first ? (utf8 ? L'\u2502' : L'|') : L' ';
      print() << FPoint{1 + kLabelWidth + cell, y} << glyph;
    }
    // The end of the program; the cursor stands on it when it is past the last step.
    setColor(FColor::Red, atEnd && cursorRow ? FColor::Cyan : FColor::LightGray);
    setMarks(mono && atEnd && cursorRow, mono && atEnd && cursorRow, false);
    if (end >= 0 && end < columns() + 1) print() << FPoint{1 + kLabelWidth + end, y} << (utf8 ? L'\u2503' : L'!');
    setMarks(false, false, false);
  }
}

// Each step's delay at the start of its block where it stands apart; the cursor's always.
void TimelineView::drawDelays(int y) {
  const bool mono = monochrome();
  const bool cursorRow = grid_.row() == kDelayRow;
  setColor(cursorRow ? FColor::White : FColor::Black, cursorRow ? FColor::Blue : FColor::LightGray);
  setMarks(false, false, mono && cursorRow);
  print() << FPoint{1, y} << FString{"delay "};
  for (const TimelineLabel& label : delayLabels(timeline_, program_, scroll_, columns(), grid_.cursor())) {
    const bool cursor = label.step == grid_.cursor();
    const bool inRun = grid_.hasRun() && label.step >= grid_.runFirst() && label.step <= grid_.runLast();
    if (mono) {
      setMarks(cursor, inRun, cursor && cursorRow);
      setColor(FColor::Black, FColor::LightGray);
    } else {
      setMarks(false, false, false);
      setColor(cursor && cursorRow ? FColor::White : FColor::Black,
               cursor ? (cursorRow ? FColor::Blue : FColor::Cyan) : inRun ? FColor::LightGreen : FColor::LightGray);
    }
    print() << FPoint{1 + kLabelWidth + label.at, y} << FString{label.text};
  }
  setMarks(false, false, false);
  setColor(FColor::Black, FColor::LightGray);
}

// The play head under the step that plays (the delays in its place otherwise), and eight lamps.
void TimelineView::drawRunRows() {
  setColor(FColor::Black, FColor::LightGray);
  const bool utf8 = wideGlyphs();
  if (!playing_) drawDelays(kDelayRowY);
  if (playing_ && player_.step() >= 0) {
    const int at = timeline_.blocks[static_cast<std::size_t>(player_.step())].column - scroll_;
    if (at >= 0 && at < columns()) print() << FPoint{1 + kLabelWidth + at, kDelayRowY} << (utf8 ? L'\u25B2' : L'^');
  }
  std::string lamps = "lamps ";
  for (int k = 0; k < kController.outputs; ++k) {
    const bool on = playing_ && ((player_.outputs() >> k) & 1) != 0;
    lamps += std::to_string(k + 1) + (on ? "[*] " : "[ ] ");
  }
  printRow(11, lamps + (playing_ ? "" : "R: dry run"));
}

void TimelineView::drawSummary() {
  setColor(FColor::Black, FColor::LightGray);
  const int n = grid_.length();
  const int s = grid_.cursor();
  if (grid_.pastTheEnd()) {
    printRow(12, "After step " + std::to_string(n) + ": Ins appends a step, ^V pastes after the last");
  } else {
    std::string outputs;
    for (int k = 0; k < kController.outputs; ++k)
      if ((program_.stepOutputs[static_cast<std::size_t>(s)] >> k) & 1) outputs += " out " + std::to_string(k + 1);
    // A first 0 waits for the second digit: it is shown as typed.
    // How long the step lasts at the speed of the settings.
    const std::string delay = grid_.typed() == "0" ? "0_ s"
                                                   : durationText(timeline_.blocks[static_cast<std::size_t>(s)].tenths, fast());
    printRow(12, "Step " + std::to_string(s + 1) + " of " + std::to_string(n) + ": " + delay + "," +
                     (outputs.empty() ? " all off" : outputs) + (grid_.note().empty() ? "" : "; " + grid_.note()));
  }
  // While a run plays on the internal clock, its clock in place of the running times.
  clockShown_ = playing_ ? clockLine(ProgramPlayer::Clock::now()) : "";
  if (!clockShown_.empty()) printRow(13, "Dry run at " + clockShown_);
  else printRow(13, "Length " + stepsText(n) + ": " + seconds(runningSeconds(program_, false), false) + " at Normal speed, " +
                   seconds(runningSeconds(program_, true), true) + " at Fast speed  " +
                   fingerprintText(programFingerprint(program_)));
  printRow(14, "Settings: " + settingsSentence(settings_));
  // The keys that work now: the run's while it plays, the grid's otherwise.
  std::string keys = gridKeyLine(getWidth());
  if (playing_) {
    switch (player_.state()) {
      case ProgramPlayer::State::WaitingForButton: keys = "waiting for the start button: R"; break;
      case ProgramPlayer::State::Playing:
        keys = "playing step " + std::to_string(player_.step() + 1) + "; 1 2 3: x1 x10 x60; Esc stops";
        break;
      case ProgramPlayer::State::Stepping: keys = "step mode: R is the clock pulse; Esc stops"; break;
      case ProgramPlayer::State::Finished: keys = "finished; Esc closes the run"; break;
    }
  }
  printRow(15, keys);
}

// A row of text, cut at the view's right edge: it never reaches the window's frame.
void TimelineView::printRow(int y, const std::string& text) {
  print() << FPoint{1, y} << FString{text.substr(0, getWidth())};
}

}  // namespace quintava
