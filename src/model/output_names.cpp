/*
 * Checks, stores and shows output names. setOutputName trims the text and stores it only once
 * outputNameProblem finds nothing wrong, so a refusal leaves the old name in place.
 */
#include "model/output_names.h"

namespace quintava {

bool OutputNames::any() const {
  for (const std::string& n : name)
    if (!n.empty()) return true;
  return false;
}

std::string plainOutputName(int output) { return "out" + std::to_string(output); }

std::optional<std::string> outputNameProblem(std::string_view text) {
  if (text.empty()) return "empty";
  if (text.size() > kOutputNameLength)
    return std::to_string(text.size()) + " characters, more than " + std::to_string(kOutputNameLength);
  // Bytes above 0x7F are refused whether char is signed or not: negative ones fall below 0x20, the
  // others lie above 0x7E.
  for (const char c : text)
    if (c < 0x20 || c > 0x7E) return std::string("a character other than printable ASCII");
  if (text.front() == ' ' || text.back() == ' ') return std::string("a blank at its start or end");
  // The comparison is exact, so "out3" is refused but "Out3" and "out9" pass.
  for (int k = 1; k <= kOutputCount; ++k)
    if (text == plainOutputName(k)) return std::string(text) + " stands for an output without a name";
  return std::nullopt;
}

std::optional<std::string> setOutputName(OutputNames& names, int output, std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Empty text is a problem to outputNameProblem but here means removal, so it skips the check.
  if (!text.empty())
    if (auto problem = outputNameProblem(text)) return problem;
  names.name[static_cast<std::size_t>(output)] = std::string(text);
  return std::nullopt;
}

std::string outputLabel(const OutputNames& names, int output, std::size_t width) {
  const std::string& own = names.name[static_cast<std::size_t>(output)];
  // Output 0 without a name shows as "out 1", with a blank that plainOutputName does not write.
  return (own.empty() ? "out " + std::to_string(output + 1) : own).substr(0, width);
}

}  // namespace quintava
