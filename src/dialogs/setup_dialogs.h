#pragma once
// The two "Setup" dialogs: the clock mode, then (internal clock only) the four run options.
#include <cstdint>

#include "ui/run_dialog.h"

namespace quintava {

// Radio-button indices; a value that is neither 0 nor 1 shows no item chosen and is kept when the
// dialog is accepted without a choice.
struct ModeDialogData {
  std::int16_t clockMode = 0;
};

struct OptionsDialogData {
  std::int16_t startSource = 0;
  std::int16_t periodicity = 0;
  std::int16_t speed = 0;
  std::int16_t endState = 0;
};

// 46x11: "Internal clock (Start mode)" / "External clock (Step mode)", O~K~ (default), ~C~ancel.
BoundDialog makeModeDialog(finalcut::FWidget* parent, ModeDialogData& data);

// 46x16: Start, Periodicity, Speed and End state, O~K~ (default), ~C~ancel.
BoundDialog makeOptionsDialog(finalcut::FWidget* parent, OptionsDialogData& data);

}  // namespace quintava
