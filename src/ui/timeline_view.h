#pragma once
// The program overview: the eight outputs along a time axis, a block of cells per step as wide as
// its delay, a row of delays, the end of the program, the running times and settings, and a dry run
// with a play head, eight lamps and a clock, at x1, x10 or x60. It edits the program through a
// GridEditor: the keys and clicks are turned into its keys and its refusals shown. Enter asks for the
// step editor; O for the "Chosen steps" dialog; R plays; Esc stops a run (and is left to the window
// otherwise).
#include <final/final.h>

#include <functional>
#include <optional>

#include "editor/grid_editor.h"
#include "model/device_settings.h"
#include "model/output_names.h"
#include "model/program_player.h"
#include "model/run_clock.h"
#include "model/run_operations.h"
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

  // The step the cursor is on (the last one when it stands past the end).
  int selected() const;
  bool playing() const { return playing_; }
  void setOnEdit(std::function<void()> onEdit) { onEdit_ = std::move(onEdit); }
  // O on the chosen run (first..last): the change the "Chosen steps" dialog gives, if any.
  using ChooseChange = std::function<std::optional<RunChange>(int first, int last)>;
  void setOnChosenSteps(ChooseChange choose) { chooseChange_ = std::move(choose); }
  // The outputs' names as row labels (they must outlive the view), and what N on a row asks for.
  void setNames(const OutputNames* names) { names_ = names; }
  void setOnName(std::function<void(int output)> onName) { onName_ = std::move(onName); }

  static constexpr int kRows = 15;
  static constexpr int kLabelWidth = 6;  // "out 1 "
  static constexpr int kDelayRow = GridEditor::kDelayRow;

 protected:
  void resized() override;  // the timeline is laid out again for the width
  void draw() override;
  void onKeyPress(finalcut::FKeyEvent* ev) override;
  void onMouseDown(finalcut::FMouseEvent* ev) override;
  void onMouseDoubleClick(finalcut::FMouseEvent* ev) override;
  void onTimer(finalcut::FTimerEvent* ev) override;

 private:
  int columns() const;  // cells of the time axis shown
  bool fast() const;    // the settings' speed
  void layOut(Timeline timeline);  // and scrolled to the cursor
  void show(GridOutcome outcome);  // laid out, scrolled and drawn again; a refusal said
  void startRun();
  void stopRun();
  void pressRun(ProgramPlayer::Clock::time_point now);  // the start button, or a clock pulse
  std::string clockLine(ProgramPlayer::Clock::time_point now) const;
  void drawAxis(int y);
  void drawOutputs();
  void drawRunRows();
  void drawSummary();
  void printRow(int y, const std::string& text);
  void drawDelays(int y);
  void placeCursor();  // the terminal's own cursor on the grid's cursor cell

  StepProgram& program_;
  const DeviceSettings& settings_;
  GridEditor grid_;
  Timeline timeline_;
  int scroll_ = 0;
  bool playing_ = false;
  int timer_ = 0;
  ProgramPlayer player_;
  RunClock clock_;
  std::optional<ProgramPlayer::Clock::time_point> begun_;  // played time the run started at
  std::string clockShown_;
  std::function<void()> onEdit_;
  ChooseChange chooseChange_;
  const OutputNames* names_ = nullptr;
  std::function<void(int)> onName_;
};

}  // namespace quintava
