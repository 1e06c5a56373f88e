#include "cli/program_import.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <vector>

#include "jobs/names_json.h"
#include "model/number_text.h"
#include "model/program_ranges.h"

namespace quintava::cli {

namespace {

using nlohmann::json;

// Where the parser is, so that a refusal names the field it is about, as jq writes it
// (steps[0].delay): each open object with its key now, each open list with its element now.
class JsonPlace {
 public:
  void event(json::parse_event_t event, const json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        elementStarts();
        levels_.push_back({event == json::parse_event_t::array_start, {}, 0, 0, {}});
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end: levels_.pop_back(); break;
      case json::parse_event_t::key:
        levels_.back().key = parsed.get<std::string>();
        if (!levels_.back().keys.insert(levels_.back().key).second && !duplicate_) duplicate_ = path();
        break;
      case json::parse_event_t::value:
        if (!levels_.empty() && levels_.back().list) ++levels_.back().count;
        break;
    }
  }
  // The field being read: in a list, the element after the last one read whole.
  std::string path() const {
    std::string text;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
      const Level& l = levels_[i];
      if (l.list)
        text += "[" + std::to_string(i + 1 == levels_.size() ? l.count : l.index) + "]";
      else
        text += (text.empty() ? "" : ".") + l.key;
    }
    return text;
  }
  // The first key given twice in one object.
  const std::optional<std::string>& duplicate() const { return duplicate_; }

 private:
  struct Level {
    bool list;
    std::string key;          // of an object: the key now
    std::size_t index, count;  // of a list: the element now (an object or list), and those begun
    std::set<std::string> keys;
  };
  void elementStarts() {
    if (!levels_.empty() && levels_.back().list) levels_.back().index = levels_.back().count++;
  }
  std::vector<Level> levels_;
  std::optional<std::string> duplicate_;
};

// A parser's words without its own tag, with what it last read kept short: the input is never
// echoed whole.
std::string parseErrorText(std::string what) {
  if (what.rfind("[json.exception.", 0) == 0 && what.find("] ") != std::string::npos) what.erase(0, what.find("] ") + 2);
  constexpr std::size_t kLongest = 40;
  const std::string marker = "last read: '";
  const auto at = what.find(marker);
  if (at == std::string::npos || what.size() - at - marker.size() <= kLongest + 1) return what;
  return what.substr(0, at + marker.size() + kLongest) + "...'";
}

// A whole number in the JSON, or nothing.
bool integerAt(const json& object, const char* field, long long& value) {
  const auto found = object.find(field);
  if (found == object.end() || !found->is_number_integer()) return false;
  value = found->get<long long>();
  return true;
}

std::string entries(std::size_t n) { return counted(n, "entry", "entries"); }

}  // namespace

std::variant<NamedProgram, std::string> programFromJson(const std::string& text) {
  json doc;
  JsonPlace place;
  try {
    doc = json::parse(text, [&place](int, json::parse_event_t event, json& parsed) {
      place.event(event, parsed);
      return true;
    });
  } catch (const json::parse_error& e) {
    return "not JSON: " + parseErrorText(e.what());
  } catch (const json::exception&) {
    // A number beyond what a double holds (1e400): the only other way the parser fails.
    const std::string field = place.path();
    return (field.empty() ? "" : field + ": ") + "a number out of range";
  }
  if (const auto& twice = place.duplicate()) return *twice + ": given twice";
  if (!doc.is_object()) return std::string("not a program: an object with length and steps is needed");
  long long length = 0;
  if (!integerAt(doc, "length", length)) return std::string("length: missing or not a whole number");
  using Field = RangeProblem::Field;
  if (!rangeOf(Field::Length).holds(length)) return rangeProblemText({Field::Length, 0, length});
  StepProgram program;
  initStepProgram(program);
  program.programLength = static_cast<std::int16_t>(length);
  const auto steps = doc.find("steps");
  if (steps == doc.end()) return std::string("steps: missing");
  if (!steps->is_array()) return std::string("steps: not a list");
  // The steps are the program's and no more: a step missing is never made up from an unused slot.
  if (steps->size() != static_cast<std::size_t>(length))
    return "steps has " + entries(steps->size()) + ", length is " + std::to_string(length);
  // The slots after the program's end, which a program file holds too: all of them, or none.
  std::vector<const json*> slots;
  for (const auto& slot : *steps) slots.push_back(&slot);
  if (const auto unused = doc.find("unused"); unused != doc.end()) {
    if (!unused->is_array()) return std::string("unused: not a list");
    if (unused->size() != static_cast<std::size_t>(kMaxSteps - length))
      return "unused has " + entries(unused->size()) + "; length " + std::to_string(length) + " leaves " +
             std::to_string(kMaxSteps - length);
    for (const auto& slot : *unused) slots.push_back(&slot);
  }
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const std::string step = "step " + std::to_string(number) + ": ";
    long long outputs = 0, delay = 0;
    if (!slots[i]->is_object()) return step + "not an object";
    if (!integerAt(*slots[i], "outputs", outputs)) return step + "outputs missing or not a whole number";
    if (!integerAt(*slots[i], "delay", delay)) return step + "delay missing or not a whole number";
    if (!rangeOf(Field::Mask).holds(outputs)) return rangeProblemText({Field::Mask, number, outputs});
    if (!rangeOf(Field::Delay).holds(delay)) return rangeProblemText({Field::Delay, number, delay});
    program.stepOutputs[i] = static_cast<std::uint16_t>(outputs);
    program.stepDelays[i] = static_cast<std::int16_t>(delay);
    program.delayText[i] = formatDelay(static_cast<int>(delay));
  }
  NamedProgram made{program, {}};
  if (const auto names = doc.find("names"); names != doc.end()) {
    auto read = jobs::namesFromJson(*names);
    if (auto* refused = std::get_if<std::string>(&read)) return std::move(*refused);
    made.names = std::get<OutputNames>(read);
  }
  return made;
}

}  // namespace quintava::cli
