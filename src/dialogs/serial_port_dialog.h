#pragma once
// The "Serialport" dialog: which of COM1..COM4 the controller hangs on.
#include <cstdint>

#include "ui/run_dialog.h"

namespace quintava {

struct PortDialogData {
  std::int16_t portIndex = 0;  // 0 for "COM 1" .. 3 for "COM 4"
};

// 22 columns by count+7 rows; the radio buttons are `count` rows high but always hold all four
// ports, so a port beyond the count can still be shown chosen. Only O~K~; Esc cancels.
BoundDialog makeSerialPortDialog(finalcut::FWidget* parent, int count, PortDialogData& data);

}  // namespace quintava
