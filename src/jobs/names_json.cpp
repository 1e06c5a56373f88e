/*
 * Converts output names to a JSON object and back, with keys that count from 1 and slots that
 * count from 0. Reading stops at the first bad entry and returns its message instead of the names.
 */
#include "jobs/names_json.h"

namespace quintava::jobs {

nlohmann::json namesJson(const OutputNames& names) {
  nlohmann::json shown = nlohmann::json::object();
  for (int k = 0; k < kOutputCount; ++k)
    if (const std::string& name = names.name[static_cast<std::size_t>(k)]; !name.empty())
      shown[std::to_string(k + 1)] = name;
  return shown;
}

std::variant<OutputNames, std::string> namesFromJson(const nlohmann::json& given) {
  if (!given.is_object()) return std::string("names: not an object (\"1\": \"pump\", ...)");
  OutputNames names;
  for (const auto& [key, value] : given.items()) {
    const std::string field = "names." + key;
    // Exactly one digit, so "10" and "01" are refused; "3" goes to slot 2 below.
    if (key.size() != 1 || key[0] < '1' || key[0] > '8') return field + ": not an output 1-8";
    if (!value.is_string()) return field + ": not a string";
    if (const auto problem = setOutputName(names, key[0] - '1', value.get<std::string>())) return field + ": " + *problem;
  }
  return names;
}

}  // namespace quintava::jobs
