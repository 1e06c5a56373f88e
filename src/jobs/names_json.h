#pragma once
// The outputs' names in a program's JSON: {"1": "pump", "3": "valve A"}, the named outputs only.
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "model/output_names.h"

namespace quintava::jobs {

nlohmann::json namesJson(const OutputNames& names);

// The names of a "names" object, or what is wrong with it, named as jq writes the field
// (names.9). A name given as "" is none.
std::variant<OutputNames, std::string> namesFromJson(const nlohmann::json& names);

}  // namespace quintava::jobs
