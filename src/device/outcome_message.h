#pragma once
// What the user is shown for the outcome of a transaction.
#include <string>
#include <vector>

#include "device/transactions.h"

namespace quintava {

enum class MessageBoxKind { None, Error, Confirm };

struct OutcomeMessage {
  MessageBoxKind box = MessageBoxKind::None;
  // Each line is shown centred; an empty last line is the text's closing line feed.
  std::vector<std::string> lines;
};

OutcomeMessage outcomeMessage(Outcome outcome);

}  // namespace quintava
