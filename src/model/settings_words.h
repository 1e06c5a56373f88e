#pragma once
// The five run settings in words: the command line's option words both ways and in JSON, and the
// sentence the overview and the simulator show. The Setup dialogs label their choices themselves.
#include <array>
#include <optional>
#include <string>

#include "model/device_settings.h"

namespace quintava {

struct SettingWords {
  const char* option;  // the command line's option: "clock"
  const char* what;    // what it chooses, for option help: "clock mode"
  const char* off;     // its word for 0: "internal"
  const char* on;      // its word for 1: "external"
  const char* shownOff;  // as the screen names 0: "Internal clock (Start mode)"
  const char* shownOn;   // as the screen names 1: "External clock (Step mode)"
  std::int16_t DeviceSettings::*value;
};

// clock, start, run, speed, end: in the order of the settings file.
const std::array<SettingWords, 5>& settingWords();

// "internal" or "external" for the clock, and so on: the word of the value held (1 is on, any
// other value off, as the settings byte reads it).
std::string settingWord(const DeviceSettings& settings, const SettingWords& words);
// Sets the setting from its word; false when the word is neither.
bool setSettingByWord(DeviceSettings& settings, const SettingWords& words, const std::string& word);

// "Internal clock (Start mode), Power on, Repeat, Normal, Last state", or "External clock (Step
// mode)" alone: step mode has no other options.
std::string settingsSentence(const DeviceSettings& settings);

}  // namespace quintava
