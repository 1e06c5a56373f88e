#pragma once
// Handing the terminal back to the shell and taking it again: for Ctrl-Z and fg, and for an end by a
// signal, where the framework's own clean-up cannot run, and after a crash.
namespace quintava {

// Cooked mode with echo as the program found it, the normal screen, the cursor shown, no mouse
// reports, blocking input.
void leaveTerminal();
// Raw mode, the alternate screen, mouse reports and the hidden cursor again, on a cleared screen:
// the caller draws everything anew.
void reenterTerminal();

// For a crash, where only async-signal-safe calls may run: the terminal's modes as the program
// found them are kept before the framework changes them, and the bytes that give the screen back
// once the screen is up; leaveTerminalAfterCrash (safe in a signal handler) gives back both.
void keepTerminalAsFound();
void prepareLeaveAfterCrash();
void leaveTerminalAfterCrash();

// Stops the process as a job (the shell takes the terminal) until it is continued (fg).
void stopAsJob();

}  // namespace quintava
