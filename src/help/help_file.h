#pragma once
// A help file read into memory: the index of contexts and every topic that the index reaches.
// Both widths of the format are read: the current one with 32-bit counts and the older one whose
// paragraph count, wrap flag and cross-reference fields are 16 bits wide.
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "help/help_topic.h"

namespace quintava {

enum class HelpFormat { Wide32, Narrow16 };

enum class HelpFileError {
  None,
  CannotOpen,  // missing, unreadable, or not a regular file
  TooLarge,    // larger than kMaxHelpFileSize
  BadIndex,    // the index record is cut off or malformed
  BadTopic,    // a topic that the index reaches does not parse in either width
};

inline constexpr std::uint32_t kHelpSignature = 0x46484246;  // "FBHF"
inline constexpr std::size_t kHelpHeaderSize = 12;
// Far above any real help text; a bigger file is refused before it is read.
inline constexpr std::size_t kMaxHelpFileSize = 4u * 1024u * 1024u;

class HelpFile {
 public:
  HelpFile() = default;

  // The topic for a context, or the built-in "no help" topic when the index has none for it:
  // negative contexts, contexts past the index, entries of -1, 0 or any other non-positive value.
  const HelpTopic& topic(std::int64_t context) const;

  HelpFormat format() const { return format_; }
  const std::vector<std::int32_t>& index() const { return index_; }
  std::size_t topicCount() const { return topics_.size(); }

 private:
  friend struct HelpFileParser;
  HelpFormat format_ = HelpFormat::Wide32;
  std::vector<std::int32_t> index_;               // entry c: position of the topic for context c
  std::map<std::int32_t, HelpTopic> topics_;      // by position, each record once
};

struct HelpReadResult {
  HelpFileError error = HelpFileError::None;
  HelpFile file;  // meaningful only without an error
  bool ok() const { return error == HelpFileError::None; }
};

// Reads a whole help file from its bytes. A file that does not start with the signature, or is
// shorter than the header, reads as a file with an empty index: every context gives "no help".
HelpReadResult readHelpFile(std::string_view bytes);

}  // namespace quintava
