#pragma once
// Handing the terminal back to the shell and taking it again: for Ctrl-Z and fg, and for an end by a
// signal, where the framework's own clean-up cannot run.
namespace quintava {

// Cooked mode with echo as the program found it, the normal screen, the cursor shown, no mouse
// reports, blocking input.
void leaveTerminal();
// Raw mode, the alternate screen, mouse reports and the hidden cursor again, and the whole screen
// drawn anew.
void reenterTerminal();

// Ctrl-Z or SIGTSTP: leaves the terminal, stops until continued (fg), takes the terminal again.
void suspendProgram();

}  // namespace quintava
