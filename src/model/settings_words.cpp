/*
 * Reads, sets and describes the run settings through one table, whose rows tie a setting's words
 * to its field by a member pointer, so one piece of code serves all five.
 */
#include "model/settings_words.h"

namespace quintava {

const std::array<SettingWords, 5>& settingWords() {
  // The clock row must stay first, as settingsSentence takes it by index 0; the sentence also
  // follows the row order.
  static const std::array<SettingWords, 5> words{{
      {"clock", "clock mode", "internal", "external", "Internal clock (Start mode)", "External clock (Step mode)",
       &DeviceSettings::clockMode},
      {"start", "start source", "power", "button", "Power on", "Button", &DeviceSettings::startSource},
      {"run", "periodicity", "repeat", "once", "Repeat", "One time", &DeviceSettings::periodicity},
      {"speed", "speed", "normal", "fast", "Normal", "Fast", &DeviceSettings::speed},
      {"end", "end state", "last", "clear", "Last state", "Clear", &DeviceSettings::endState},
  }};
  return words;
}

std::string settingWord(const DeviceSettings& settings, const SettingWords& words) {
  return settings.*words.value == 1 ? words.on : words.off;
}

bool setSettingByWord(DeviceSettings& settings, const SettingWords& words, const std::string& word) {
  // The match is exact, and an unknown word returns before the write, so the setting keeps its
  // value.
  if (word != words.off && word != words.on) return false;
  settings.*words.value = word == words.on ? 1 : 0;
  return true;
}

std::string settingsSentence(const DeviceSettings& settings) {
  const auto& all = settingWords();
  if (settings.clockMode == 1) return all[0].shownOn;
  std::string sentence;
  // The sentence is empty only at the first row, so no comma leads it.
  for (const SettingWords& w : all)
    sentence += (sentence.empty() ? "" : ", ") + std::string(settings.*w.value == 1 ? w.shownOn : w.shownOff);
  return sentence;
}

}  // namespace quintava
