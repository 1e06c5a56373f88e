/*
 * Builds the whole screen as one string, so the caller can put it out with a single write.
 * renderView clears the terminal and then adds, top to bottom, the line served, the stored
 * settings, the lamps with the step, the log and the keys. It keeps no state and only reads the
 * ViewState; the settings and lamp parts are left out when their pointers are null.
 */
#include "sim/live_view.h"

#include "model/controller_model.h"
#include "model/device_settings.h"
#include "model/settings_words.h"

#include <cstdio>

namespace quintava::sim {

namespace {

const char* const kLampOn = "\x1b[1;30;43m";
const char* const kLampOff = "\x1b[2m";
const char* const kReset = "\x1b[0m";

std::string playerStatus(const ProgramPlayer& player) {
  switch (player.state()) {
    case ProgramPlayer::State::WaitingForButton: return "waiting for the start button (Enter)";
    case ProgramPlayer::State::Playing: return "playing";
    case ProgramPlayer::State::Stepping: return "step mode: Enter is the clock pulse";
    case ProgramPlayer::State::Finished: return "finished";
  }
  return {};
}

std::string settingsText(std::uint8_t byte) { return settingsSentence(settingsOfByte(byte)); }

}  // namespace

std::string renderView(const ViewState& view) {
  std::string out = "\x1b[H\x1b[2J";
  out += "quintava-sim on " + view.line + (view.paced ? "  (2400 baud)" : "  (unpaced)") + "\r\n";
  if (view.eeprom != nullptr) {
    char head[64];
    std::snprintf(head, sizeof head, "settings 0x%02X, program length %d: ", view.eeprom->settingsByte,
                  view.eeprom->programLength);
    out += head + settingsText(view.eeprom->settingsByte) + "\r\n";
  }
  out += "\r\n";
  if (view.player != nullptr) {
    const ProgramPlayer& p = *view.player;
    out += "  ";
    for (int n = 0; n < kController.outputs; ++n) {
      // Bit 0 of the mask is out 1: outputs of 0x05 light out 1 and out 3.
      const bool on = ((p.outputs() >> n) & 1) != 0;
      out += std::string(on ? kLampOn : kLampOff) + " out " + std::to_string(n + 1) + " " + kReset + " ";
    }
    out += "\r\n\r\n  ";
    // The step is -1 while nothing plays, so no number is shown then; step 0 shows as step 1.
    if (p.step() >= 0)
      out += "step " + std::to_string(p.step() + 1) + " of " + std::to_string(p.length()) + ", ";
    out += playerStatus(p) + "\r\n";
  }
  out += "\r\n";
  for (const std::string& line : view.log) out += "  " + line + "\r\n";
  out += "\r\nEnter: start button / clock pulse   q: quit\r\n";
  return out;
}

}  // namespace quintava::sim
