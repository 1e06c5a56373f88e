#pragma once
// The program overview's drawing: the eight outputs along a time axis, a block of cells per step
// as wide as its delay, the end of the program, the selected step, the running times and settings,
// and a dry run with a play head and eight lamps. Keys and clicks move the selection; Enter asks
// for the step editor; Space plays; Esc stops a run (and is left to the window otherwise).
#include <final/final.h>

#include <functional>

#include "model/device_settings.h"
#include "model/program_player.h"
#include "model/step_program.h"
#include "model/timeline.h"
#include "ui/sized_widget.h"

namespace quintava {

class TimelineView : public SizedWidget {
 public:
  // The program and settings must outlive the view.
  TimelineView(finalcut::FWidget* parent, const StepProgram& program, const DeviceSettings& settings, int selected);

  int selected() const { return selected_; }
  bool playing() const { return playing_; }
  void setOnEdit(std::function<void()> onEdit) { onEdit_ = std::move(onEdit); }


  static constexpr int kRows = 15;
  static constexpr int kLabelWidth = 6;  // "out 1 "

 protected:
  void resized() override;  // the timeline is laid out again for the width
  void draw() override;
  void onKeyPress(finalcut::FKeyEvent* ev) override;
  void onMouseDown(finalcut::FMouseEvent* ev) override;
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

  const StepProgram& program_;
  const DeviceSettings& settings_;
  Timeline timeline_;
  int selected_ = 0;
  int scroll_ = 0;
  bool playing_ = false;
  int timer_ = 0;
  ProgramPlayer player_;
  std::function<void()> onEdit_;
};

}  // namespace quintava
