/*
 * Words a range as least and greatest value, both included.
 */
#include "model/controller_model.h"

namespace quintava {

std::string rangeText(ValueRange range) { return std::to_string(range.min) + "-" + std::to_string(range.max); }

}  // namespace quintava
