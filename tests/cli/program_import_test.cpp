// quintava-cli import: the JSON that show --json prints, back into a program, or a refusal that
// names the field, never an exception and never the input echoed.
#include "cli/program_import.h"

#include <gtest/gtest.h>

#include <functional>

#include "jobs/names_json.h"
#include "jobs/result_json.h"

namespace quintava::cli {
namespace {

using nlohmann::json;

StepProgram fiveSteps() {
  StepProgram p;
  initStepProgram(p);
  p.programLength = 5;
  for (int i = 0; i < kMaxSteps; ++i) {
    p.stepOutputs[i] = static_cast<std::uint16_t>(i);
    p.stepDelays[i] = static_cast<std::int16_t>(i % 99 + 1);
  }
  return p;
}

// What show --json prints for the five steps, edited.
std::string shown(const std::function<void(json&)>& edit = {}) {
  json j = jobs::programJson(fiveSteps(), std::nullopt);
  if (edit) edit(j);
  return j.dump();
}

std::string refusal(const std::string& text) {
  const auto made = programFromJson(text);
  const auto* refused = std::get_if<std::string>(&made);
  return refused ? *refused : "(taken)";
}

TEST(Import, ShowsJsonComesBackAsTheSameProgramWithOrWithoutTheUnusedSlots) {
  for (const bool unused : {true, false}) {
    const auto made = programFromJson(shown([&](json& j) {
      if (!unused) j.erase("unused");
    }));
    ASSERT_TRUE(std::holds_alternative<NamedProgram>(made)) << std::get<std::string>(made);
    const StepProgram& p = std::get<NamedProgram>(made).program;
    EXPECT_FALSE(std::get<NamedProgram>(made).names.any());
    EXPECT_EQ(p.programLength, 5);
    const int filled = unused ? kMaxSteps : 5;
    for (int i = 0; i < filled; ++i) EXPECT_EQ(p.stepOutputs[i], fiveSteps().stepOutputs[i]) << i;
    StepProgram empty;
    initStepProgram(empty);
    EXPECT_EQ(p.stepDelays[49], unused ? 50 : empty.stepDelays[49]);
  }
}

TEST(Import, EachRefusalNamesTheFieldOrTheCount) {
  const struct {
    std::string json, message;
  } cases[] = {
      // Numbers beyond a double, in any field: named, where the parser would throw.
      {R"({"length": 1e400, "steps": []})", "length: a number out of range"},
      {"-1e400", "a number out of range"},
      {R"({"length": 1, "x": [3, [{"y": -2e999}]], "steps": [{"outputs": 1, "delay": 5}]})",
       "x[1][0].y: a number out of range"},
      {R"({"length": 2, "steps": [{"outputs": 1, "delay": 5}, {"outputs": 1e400, "delay": 5}]})",
       "steps[1].outputs: a number out of range"},
      // A step taken away or added is not made up from an unused slot, nor dropped.
      {shown([](json& j) { j["steps"].erase(0); }), "steps has 4 entries, length is 5"},
      {shown([](json& j) {
         j["steps"].erase(0);
         j.erase("unused");
       }),
       "steps has 4 entries, length is 5"},
      {shown([](json& j) { j["steps"].push_back(j["unused"][0]); }), "steps has 6 entries, length is 5"},
      {R"({"length": 2, "steps": [{"outputs": 1, "delay": 5}]})", "steps has 1 entry, length is 2"},
      {shown([](json& j) { j["unused"].erase(0); }), "unused has 44 entries; length 5 leaves 45"},
      // The same key twice: which one counts would be a guess.
      {R"({"length": 1, "length": 2, "steps": [{"outputs": 1, "delay": 5}]})", "length: given twice"},
      {R"({"length": 1, "steps": [{"outputs": 1, "delay": 5, "delay": 6}]})", "steps[0].delay: given twice"},
      // Names: an object of outputs 1-8, each a name as the names file takes it.
      {shown([](json& j) { j["names"] = json::array({"pump"}); }), "names: not an object (\"1\": \"pump\", ...)"},
      {shown([](json& j) { j["names"] = {{"9", "pump"}}; }), "names.9: not an output 1-8"},
      {shown([](json& j) { j["names"] = {{"out1", "pump"}}; }), "names.out1: not an output 1-8"},
      {shown([](json& j) { j["names"] = {{"2", 7}}; }), "names.2: not a string"},
      {shown([](json& j) { j["names"] = {{"2", "far too long a name"}}; }), "names.2: 19 characters, more than 12"},
      {R"({"length": 1, "names": {"1": "a", "1": "b"}, "steps": [{"outputs": 1, "delay": 5}]})",
       "names.1: given twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json.substr(0, 120));
    std::string got;
    EXPECT_NO_THROW(got = refusal(c.json));
    EXPECT_EQ(got, c.message);
  }
}

TEST(Import, TheNamesComeBackAsShowPrintsThem) {
  OutputNames names;
  names.name[0] = "pump";
  names.name[7] = "valve A";
  json j = jobs::programJson(fiveSteps(), std::nullopt, names);
  j["names"]["4"] = "";  // none, as an empty line of the names file
  const std::string text = j.dump();
  EXPECT_NE(text.find(R"("names":{"1":"pump","4":"","8":"valve A"})"), std::string::npos) << text;
  const auto made = programFromJson(text);
  ASSERT_TRUE(std::holds_alternative<NamedProgram>(made)) << std::get<std::string>(made);
  EXPECT_EQ(std::get<NamedProgram>(made).names, names);
}

// A long string that never ends is not JSON, said in a line, not the string again.
TEST(Import, NotJsonIsSaidWithoutEchoingTheInput) {
  const std::string message = refusal("{\"length\": \"" + std::string(100000, 'x'));
  EXPECT_EQ(message.rfind("not JSON: ", 0), 0u) << message.substr(0, 200);
  EXPECT_LT(message.size(), 200u) << message.substr(0, 400);
}

}  // namespace
}  // namespace quintava::cli
