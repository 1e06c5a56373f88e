#include "cli/program_import.h"

#include <nlohmann/json.hpp>

#include "model/number_text.h"
#include "model/program_ranges.h"

namespace quintava::cli {

namespace {

// A whole number in the JSON, or nothing.
bool integerAt(const nlohmann::json& object, const char* field, long long& value) {
  const auto found = object.find(field);
  if (found == object.end() || !found->is_number_integer()) return false;
  value = found->get<long long>();
  return true;
}

}  // namespace

std::variant<StepProgram, std::string> programFromJson(const std::string& text) {
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    return std::string("not JSON: ") + e.what();
  }
  if (!json.is_object()) return std::string("not a program: an object with length and steps is needed");
  long long length = 0;
  if (!integerAt(json, "length", length)) return std::string("length: missing or not a whole number");
  if (length < 1 || length > kMaxSteps) return "length " + std::to_string(length) + " is not 1-50";
  StepProgram program;
  initStepProgram(program);
  program.programLength = static_cast<std::int16_t>(length);
  // The steps of the program, then the slots after its end: every one of the 50 slots round-trips.
  std::vector<const nlohmann::json*> slots;
  for (const char* list : {"steps", "unused"}) {
    const auto found = json.find(list);
    if (found == json.end()) {
      if (std::string(list) == "steps") return std::string("steps: missing");
      continue;
    }
    if (!found->is_array()) return std::string(list) + ": not a list";
    for (const auto& slot : *found) slots.push_back(&slot);
  }
  if (slots.size() < static_cast<std::size_t>(length)) return "steps: " + std::to_string(slots.size()) + " for a length of " + std::to_string(length);
  if (slots.size() > static_cast<std::size_t>(kMaxSteps)) return "more than 50 steps";
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const std::string step = "step " + std::to_string(i + 1) + ": ";
    long long outputs = 0, delay = 0;
    if (!slots[i]->is_object()) return step + "not an object";
    if (!integerAt(*slots[i], "outputs", outputs)) return step + "outputs missing or not a whole number";
    if (!integerAt(*slots[i], "delay", delay)) return step + "delay missing or not a whole number";
    if (outputs < 0 || outputs > 255) return step + "mask " + std::to_string(outputs) + " is not 0-255";
    if (delay < 1 || delay > 99) return step + "delay " + std::to_string(delay) + " is not 1-99";
    program.stepOutputs[i] = static_cast<std::uint16_t>(outputs);
    program.stepDelays[i] = static_cast<std::int16_t>(delay);
    program.delayText[i] = formatDelay(static_cast<int>(delay));
  }
  return program;
}

}  // namespace quintava::cli
