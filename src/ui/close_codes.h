#pragma once
// Codes with which dialogs close, shared by every dialog of the program.

namespace quintava {

constexpr int cmOK = 10;
constexpr int cmCancel = 11;  // Esc, Cancel, or a dialog that could not be shown
constexpr int cmYes = 12;
constexpr int cmNo = 13;

}  // namespace quintava
