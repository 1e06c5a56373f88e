#pragma once
// The program's commands, as the menu bar, the status line and the hot keys raise them.

namespace quintava {

enum class Command {
  Help = 9,
  About = 101,
  LoadFile = 102,
  SaveFile = 103,
  EditProgram = 105,
  WriteDevice = 107,
  ReadDevice = 108,
  SetComPort = 109,
  QuitProgram = 110,
  Setup = 112,
  Overview = 113,
  Undo = 114,
  Redo = 115,
  SaveCsv = 116,
  ChosenSteps = 117,
};

}  // namespace quintava
