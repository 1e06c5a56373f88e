#pragma once
// quintava-cli simulate: a program played under its run settings without a controller, as the
// outputs at a time (or after some clock pulses in step mode) or every change of a pass, as text or
// JSON. The playing is the model's; this is the reading of the numbers and the words.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "model/program_simulation.h"

namespace quintava::cli {

// Seconds from the start as typed: "12", "2.5", "0.125" (at most three decimals); milliseconds.
std::optional<long> millisecondsOfText(const std::string& text);
// A number of clock pulses: decimal digits.
std::optional<long> pulsesOfText(const std::string& text);

// "12.5 s", "6 s", "0.25 s": milliseconds as seconds with no more decimals than they need.
std::string secondsText(long ms);

// A table of moments: "time" (or "pulses" in step mode), "step" (or "end"), the outputs as lamps.
std::string momentsText(const std::vector<PlayedMoment>& moments, bool stepMode);
// The table of a pass, and "repeats every 6 s" (or "every 3 pulses") when it goes on for ever.
std::string changesText(const PlayedChanges& changes, bool stepMode);

// {"time": 12.5, "step": 3, "outputs": 133}: "clock" (pulses) in place of "time" in step mode; the
// step is 1-based and null once a one-time run has ended.
nlohmann::json momentJson(const PlayedMoment& moment, bool stepMode);
// {"changes": [moment, ...], "repeats": true}
nlohmann::json changesJson(const PlayedChanges& changes, bool stepMode);

}  // namespace quintava::cli
