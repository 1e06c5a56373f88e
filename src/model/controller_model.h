#pragma once
// The controller, described once: how many outputs and step slots it has and which values it
// stores as they are. Every limit the program checks, clamps or words is read from here.
#include <algorithm>
#include <string>

namespace quintava {

struct ValueRange {
  int min;
  int max;

  constexpr bool holds(long long value) const { return value >= min && value <= max; }
  constexpr int clamp(int value) const { return std::clamp(value, min, max); }
};

struct ControllerModel {
  int outputs;       // lamps, one bit of a step's mask each
  int steps;         // step slots; a program is 1..steps long
  ValueRange delay;  // seconds, or tenths at Fast speed

  constexpr ValueRange mask() const { return {0, (1 << outputs) - 1}; }
  constexpr ValueRange length() const { return {1, steps}; }
};

inline constexpr ControllerModel kController{8, 50, {1, 99}};

// "1-99": how messages write a range.
std::string rangeText(ValueRange range);

}  // namespace quintava
