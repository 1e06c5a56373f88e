#pragma once
// Everything the program keeps from start-up to exit. One instance, owned by TControllerApp.
// The port the controller hangs on is the line's: SerialLine::portIndex().
#include <cstdint>
#include <optional>
#include <string>

#include "files/file_stamp.h"

#include "model/device_settings.h"
#include "model/output_names.h"
#include "model/step_program.h"
#include "model/undo_history.h"

namespace quintava {

struct AppState {
  StepProgram program;
  OutputNames names;  // kept beside the program file, never sent
  UndoHistory history{program, &names};  // every change of the program, for undo and redo
  DeviceSettings settings;
  std::int16_t highestSerialPort = 0;  // the highest COMn present, 0..4 (0: none)
  std::string programFile;           // the program file last loaded or saved: where Save starts
  std::optional<FileStamp> programFileStamp;  // that file as it was then: saving back asks nothing
  bool helpInUse = false;
};

}  // namespace quintava
