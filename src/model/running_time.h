#pragma once
// How long a program and each of its steps run, and its length in words. Every time shown (the
// overview, quintava-cli show and simulate) and the player's holds come from stepTenths.
#include <cstdint>
#include <string>

#include "model/step_program.h"

namespace quintava {

// Tenths of a second a step held with delay `heldDelay` (1..99, as the controller holds it) lasts:
// the delay in seconds at normal speed, in tenths at fast speed.
int heldDelayTenths(std::uint8_t heldDelay, bool fast);
// The same for a step of the program, its delay taken as a download leaves it.
int stepTenths(const StepProgram& program, int step, bool fast);

// Tenths of a second, and seconds, the steps up to the program's length take.
long runningTenths(const StepProgram& program, bool fast);
double runningSeconds(const StepProgram& program, bool fast);

// A time as the speed counts it: whole seconds at normal speed ("42 s"), tenths at fast ("4.2 s").
std::string durationText(long tenths, bool fast);

// "1 step", "50 steps".
std::string stepsText(int n);

}  // namespace quintava
