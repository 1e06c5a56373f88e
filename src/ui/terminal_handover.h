#pragma once
// Handing the terminal back to the shell and taking it again: for Ctrl-Z and fg, and for an end by a
// signal, where the framework's own clean-up cannot run.
namespace quintava {

// Cooked mode with echo as the program found it, the normal screen, the cursor shown, no mouse
// reports, blocking input.
void leaveTerminal();
// Raw mode, the alternate screen, mouse reports and the hidden cursor again, on a cleared screen:
// the caller draws everything anew.
void reenterTerminal();

// Stops the process as a job (the shell takes the terminal) until it is continued (fg).
void stopAsJob();

}  // namespace quintava
