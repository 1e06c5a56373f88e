#pragma once
// How long a program runs, and its length in words.
#include <string>

#include "model/step_program.h"

namespace quintava {

// Seconds the steps up to the program's length take: delays in seconds at normal speed, in
// tenths at fast speed.
double runningSeconds(const StepProgram& program, bool fast);

// "1 step", "50 steps".
std::string stepsText(int n);

}  // namespace quintava
