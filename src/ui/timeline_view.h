#pragma once
// The program overview: the eight outputs along a time axis, a block of cells per step as wide as
// its delay, a row of delays, the end of the program, the running times and settings, and a dry run
// with a play head and eight lamps. It edits the program too: a cursor on a step and a row (out 1
// to out 8, the delay), Space switching an output, digits and + - the delay, Insert, Delete and E
// the steps, Shift with the arrows a run of steps to copy, cut and paste, and undo and redo. Enter
// asks for the step editor; R plays; Esc stops a run (and is left to the window otherwise).
#include <final/final.h>

#include <functional>

#include "model/device_settings.h"
#include "model/program_player.h"
#include "model/step_program.h"
#include "model/timeline.h"
#include "model/undo_history.h"
#include "ui/sized_widget.h"

namespace quintava {

class TimelineView : public SizedWidget {
 public:
  // The program, settings and history must outlive the view; every edit is noted in the history.
  TimelineView(finalcut::FWidget* parent, StepProgram& program, const DeviceSettings& settings, UndoHistory& history,
               int selected);

  int selected() const { return selected_; }
  bool playing() const { return playing_; }
  void setOnEdit(std::function<void()> onEdit) { onEdit_ = std::move(onEdit); }


  static constexpr int kRows = 15;
  static constexpr int kLabelWidth = 6;  // "out 1 "
  static constexpr int kDelayRow = 8;     // the cursor's rows: out 1..8 are 0..7, then the delay

 protected:
  void resized() override;  // the timeline is laid out again for the width
  void draw() override;
  void onKeyPress(finalcut::FKeyEvent* ev) override;
  void onMouseDown(finalcut::FMouseEvent* ev) override;
  void onMouseDoubleClick(finalcut::FMouseEvent* ev) override;
  void onTimer(finalcut::FTimerEvent* ev) override;

 private:
  int columns() const;  // cells of the time axis shown
  void select(int step);
  void startRun();
  void stopRun();
  void drawAxis(int y);
  void drawOutputs();
  void drawRunRows();
  void drawSummary();
  void printRow(int y, const std::string& text);
  void drawDelays(int y);
  // Grid editing: each returns true when it took the key.
  bool editKey(finalcut::FKey key);
  void edited();  // noted in the history, laid out and drawn again
  int selectionStart() const;
  int selectionEnd() const;

  StepProgram& program_;
  const DeviceSettings& settings_;
  UndoHistory& history_;
  int row_ = 0;          // the cursor's row
  int anchor_ = -1;      // the other end of a run of steps chosen with Shift, or -1
  std::string typed_;    // digits typed into the delay so far
  Timeline timeline_;
  int selected_ = 0;
  int scroll_ = 0;
  bool playing_ = false;
  int timer_ = 0;
  ProgramPlayer player_;
  std::function<void()> onEdit_;
};

}  // namespace quintava
