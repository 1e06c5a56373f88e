#pragma once
// Where the user is, as a help context: F1 opens the topic of the innermost place. A place sets its
// context for as long as it is open and gives back the one before.
#include <cstdint>

namespace quintava {

class HelpContext {
 public:
  explicit HelpContext(std::int64_t context) : saved_(current_) { current_ = context; }
  ~HelpContext() { current_ = saved_; }
  HelpContext(const HelpContext&) = delete;
  HelpContext& operator=(const HelpContext&) = delete;

  static std::int64_t current() { return current_; }
  // The context of every message box (the messages topic).
  static void setForMessages(std::int64_t context) { messages_ = context; }
  static std::int64_t forMessages() { return messages_; }

 private:
  std::int64_t saved_;
  static inline std::int64_t current_ = 0;
  static inline std::int64_t messages_ = 0;
};

}  // namespace quintava
