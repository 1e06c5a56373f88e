// README.md and the manual list the exit statuses that --help prints from cli/exit_status.h.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/exit_status.h"

namespace quintava::cli {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

std::string readSource(const std::string& relative) {
  std::ifstream in(std::string(QUINTAVA_SOURCE_DIR) + "/" + relative);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The words without markup (`code`, *bold*, _underline_), with one blank between words, the first
// letter small and no closing full stop, as the table writes them.
std::string plain(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '`' || c == '*' || c == '_') continue;
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (!out.empty() && out.back() == '.') out.pop_back();
  if (!out.empty()) out[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[0])));
  return out;
}

// "| 0 | all went well |" rows after the header, up to the first line that is not a row.
Rows readmeRows(const std::string& text) {
  Rows rows;
  std::istringstream lines(text.substr(text.find("| Exit status | Meaning |")));
  std::string line;
  std::getline(lines, line);
  std::getline(lines, line);  // |---|---|
  while (std::getline(lines, line) && line.rfind("| ", 0) == 0) {
    const std::size_t bar = line.find(" | ", 2);
    rows.emplace_back(line.substr(2, bar - 2), plain(line.substr(bar + 3, line.size() - bar - 5)));
  }
  return rows;
}

// "*0*" then the indented meaning, up to the first line that is neither.
Rows manualRows(const std::string& text) {
  Rows rows;
  std::istringstream lines(text.substr(text.find("# EXIT STATUS\n")));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    if (line.size() > 2 && line.front() == '*' && line.back() == '*') {
      rows.emplace_back(line.substr(1, line.size() - 2), "");
    } else if (line.front() == '\t' && !rows.empty()) {
      rows.back().second += line + " ";
    } else {
      break;
    }
  }
  for (auto& row : rows) row.second = plain(row.second);
  return rows;
}

void expectSameRows(const Rows& listed, const char* where) {
  for (std::size_t i = 0; i < kStatusMeanings.size(); ++i) {
    const std::string status = statusLabel(kStatusMeanings[i].status);
    if (i >= listed.size()) {
      ADD_FAILURE() << where << " lacks status " << status;
      continue;
    }
    EXPECT_EQ(listed[i].first, status) << where << ", row " << i + 1;
    EXPECT_EQ(listed[i].second, kStatusMeanings[i].meaning) << where << ", status " << status;
  }
  for (std::size_t i = kStatusMeanings.size(); i < listed.size(); ++i)
    ADD_FAILURE() << where << " lists status " << listed[i].first << ", which the program does not have";
}

TEST(ExitStatusDocs, TheReadmeAndTheManualListTheStatusesTheProgramHas) {
  const std::string readme = readSource("README.md");
  const std::string manual = readSource("man/quintava-cli.1.scd");
  ASSERT_NE(readme.find("| Exit status | Meaning |"), std::string::npos);
  ASSERT_NE(manual.find("# EXIT STATUS\n"), std::string::npos);
  expectSameRows(readmeRows(readme), "README.md");
  expectSameRows(manualRows(manual), "man/quintava-cli.1.scd");
  EXPECT_NE(readme.find(kSeveralPortsStatus), std::string::npos);
  EXPECT_NE(manual.find(kSeveralPortsStatus), std::string::npos);
}

// --help's rows fit the width asked for, and each status begins its own row.
TEST(ExitStatusDocs, TheHelpTableWrapsLongMeaningsUnderTheirStatus) {
  std::istringstream lines(statusTable(60));
  std::string line;
  std::vector<std::string> labels;
  while (std::getline(lines, line)) {
    EXPECT_LE(line.size(), 60u) << line;
    if (line.size() > 2 && line[2] != ' ' && line.rfind("  ", 0) == 0) labels.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  ASSERT_EQ(labels.size(), kStatusMeanings.size());
  EXPECT_EQ(labels.front(), "0");
  EXPECT_EQ(labels.back(), "128+N");
}

}  // namespace
}  // namespace quintava::cli
