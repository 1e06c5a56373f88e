/*
 * Reads the times and pulse counts typed for a simulation, and writes played moments as a text
 * table or JSON. Times are whole milliseconds throughout, turned into seconds only for output; in
 * step mode the same field counts pulses, so each writer has to be told the mode.
 */
#include "cli/simulation.h"

#include <cstdio>

#include "model/controller_model.h"
#include "model/number_text.h"

namespace quintava::cli {

namespace {

constexpr std::size_t kMostDigits = 9;  // up to about 31 years of seconds, or pulses

// Signs, spaces and longer numbers are refused here, so std::stol below can neither throw nor stop
// halfway.
bool digitsOnly(const std::string& text) {
  return !text.empty() && text.size() <= kMostDigits && text.find_first_not_of("0123456789") == std::string::npos;
}

std::string lamps(std::uint8_t outputs) {
  std::string text;
  for (int k = 0; k < kController.outputs; ++k) text += ((outputs >> k) & 1) ? '#' : '.';
  return text;
}

}  // namespace

std::optional<long> millisecondsOfText(const std::string& text) {
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string part = point == std::string::npos ? "" : text.substr(point + 1);
  // A point needs digits on both sides: "12." and ".5" are refused, as is "1.2345".
  if (!digitsOnly(whole) || (point != std::string::npos && (part.empty() || part.size() > 3 || !digitsOnly(part))))
    return std::nullopt;
  long ms = std::stol(whole) * 1000;
  // Padding to three digits makes the decimals milliseconds: "2.5" gives "500" and 2500, "2.05"
  // gives "050" and 2050.
  if (!part.empty()) ms += std::stol((part + "00").substr(0, 3));
  return ms;
}

std::optional<long> pulsesOfText(const std::string& text) {
  if (!digitsOnly(text)) return std::nullopt;
  return std::stol(text);
}

// The first divisor that leaves no remainder sets the decimals, and the zero padding keeps their
// place: 2050 becomes "2.05 s", not "2.5 s".
std::string secondsText(long ms) {
  char text[48];
  if (ms % 1000 == 0) std::snprintf(text, sizeof text, "%ld s", ms / 1000);
  else if (ms % 100 == 0) std::snprintf(text, sizeof text, "%ld.%01ld s", ms / 1000, ms % 1000 / 100);
  else if (ms % 10 == 0) std::snprintf(text, sizeof text, "%ld.%02ld s", ms / 1000, ms % 1000 / 10);
  else std::snprintf(text, sizeof text, "%ld.%03ld s", ms / 1000, ms % 1000);
  return text;
}

std::string momentsText(const std::vector<PlayedMoment>& moments, bool stepMode) {
  std::string text = stepMode ? "pulses  step  12345678\n" : "    time  step  12345678\n";
  char row[96];
  for (const PlayedMoment& m : moments) {
    const std::string at = stepMode ? std::to_string(m.at) : secondsText(m.at);
    const std::string step = m.step < 0 ? "end" : std::to_string(m.step + 1);
    std::snprintf(row, sizeof row, stepMode ? "%6s  %4s  %s\n" : "%8s  %4s  %s\n", at.c_str(), step.c_str(),
                  lamps(m.outputs).c_str());
    text += row;
  }
  return text;
}

std::string changesText(const PlayedChanges& changes, bool stepMode) {
  std::string text = momentsText(changes.moments, stepMode);
  if (changes.repeats) {
    // In a repeating pass the last moment's time is taken as the length of the pass, so the list
    // must not be empty.
    const long pass = changes.moments.back().at;
    text += "repeats every " + (stepMode ? counted(static_cast<std::size_t>(pass), "pulse", "pulses") : secondsText(pass)) +
            "\n";
  }
  return text;
}

nlohmann::json momentJson(const PlayedMoment& moment, bool stepMode) {
  nlohmann::json j;
  if (stepMode) j["clock"] = moment.at;
  else j["time"] = static_cast<double>(moment.at) / 1000.0;
  // Steps count from 0 inside and from 1 outside; a negative step means the run has ended.
  j["step"] = moment.step < 0 ? nlohmann::json(nullptr) : nlohmann::json(moment.step + 1);
  j["outputs"] = moment.outputs;
  return j;
}

nlohmann::json changesJson(const PlayedChanges& changes, bool stepMode) {
  // Made an array explicitly, so that no changes print as [] and not null.
  nlohmann::json list = nlohmann::json::array();
  for (const PlayedMoment& m : changes.moments) list.push_back(momentJson(m, stepMode));
  return {{"changes", list}, {"repeats", changes.repeats}};
}

}  // namespace quintava::cli
