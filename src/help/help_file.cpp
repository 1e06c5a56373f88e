#include "help/help_file.h"

#include <set>
#include <string>

#include "help/byte_cursor.h"

namespace quintava {

namespace {

constexpr std::uint8_t kObjectTag = 0x02;
constexpr std::uint8_t kObjectPrefix = '[';
constexpr std::uint8_t kObjectSuffix = ']';
constexpr std::string_view kTopicClass = "THelpTopic";
constexpr std::string_view kIndexClass = "THelpIndex";

// The start of a record: "a full object follows", '[', then the class name as a short string.
bool readObjectStart(ByteCursor& in, std::string_view className) {
  auto tag = in.u8();
  auto prefix = in.u8();
  auto nameLength = in.u8();
  if (!tag || *tag != kObjectTag || !prefix || *prefix != kObjectPrefix || !nameLength) return false;
  auto name = in.bytes(*nameLength);
  return name && *name == className;
}

bool readObjectEnd(ByteCursor& in) {
  auto suffix = in.u8();
  return suffix && *suffix == kObjectSuffix;
}

// The fields whose width depends on the format; every other field is the same in both.
std::optional<std::int32_t> readInt(ByteCursor& in, HelpFormat format) {
  if (format == HelpFormat::Wide32) return in.i32();
  auto value = in.i16();
  if (!value) return std::nullopt;
  return *value;
}

std::optional<HelpTopic> readTopic(std::string_view bytes, std::int32_t position, HelpFormat format) {
  ByteCursor in(bytes);
  if (!in.seek(position) || !readObjectStart(in, kTopicClass)) return std::nullopt;

  HelpTopic topic;
  auto paragraphCount = readInt(in, format);
  if (!paragraphCount || *paragraphCount < 0) return std::nullopt;
  std::size_t textSize = 0;
  // The count is not trusted: every paragraph must actually be there before the next is read.
  for (std::int32_t i = 0; i < *paragraphCount; ++i) {
    auto size = in.u16();
    auto wrap = readInt(in, format);
    if (!size || !wrap) return std::nullopt;
    auto text = in.bytes(*size);
    if (!text) return std::nullopt;
    topic.paragraphs.push_back({std::string(*text), *wrap != 0});
    textSize += *size;
  }

  auto refCount = readInt(in, format);
  if (!refCount || *refCount < 0) return std::nullopt;
  for (std::int32_t i = 0; i < *refCount; ++i) {
    auto target = readInt(in, format);
    auto offset = readInt(in, format);
    auto length = in.u8();
    if (!target || !offset || !length) return std::nullopt;
    // A reference must lie inside the topic's text, or it could be neither drawn nor clicked.
    if (*offset < 1 || static_cast<std::size_t>(*offset) - 1 + *length > textSize) return std::nullopt;
    topic.crossRefs.push_back({*target, *offset, *length});
  }

  if (!readObjectEnd(in)) return std::nullopt;
  return topic;
}

}  // namespace

struct HelpFileParser {
  static HelpReadResult read(std::string_view bytes) {
    HelpReadResult result;
    if (bytes.size() > kMaxHelpFileSize) {
      result.error = HelpFileError::TooLarge;
      return result;
    }
    ByteCursor in(bytes);
    auto signature = in.i32();
    if (!signature || static_cast<std::uint32_t>(*signature) != kHelpSignature ||
        bytes.size() < kHelpHeaderSize)
      return result;  // not a help file: an empty index

    in.i32();  // file length - 8; nothing depends on it
    auto indexPos = in.i32();
    if (!indexPos || !in.seek(*indexPos) || !readObjectStart(in, kIndexClass)) {
      result.error = HelpFileError::BadIndex;
      return result;
    }
    auto count = in.u16();
    if (!count || in.remaining() / 4 < *count) {
      result.error = HelpFileError::BadIndex;
      return result;
    }
    auto& index = result.file.index_;
    index.reserve(*count);
    for (std::uint16_t i = 0; i < *count; ++i) index.push_back(*in.i32());
    if (!readObjectEnd(in)) {
      result.error = HelpFileError::BadIndex;
      return result;
    }

    std::set<std::int32_t> positions;
    for (auto position : index)
      if (position > 0) positions.insert(position);
    std::set<std::int64_t> recordStarts(positions.begin(), positions.end());
    recordStarts.insert(*indexPos);

    // Nothing in the file names its width; the right one is the width in which every topic
    // the index reaches parses to its closing ']'.
    for (auto format : {HelpFormat::Wide32, HelpFormat::Narrow16}) {
      std::map<std::int32_t, HelpTopic> topics;
      bool consistent = true;
      for (auto position : positions) {
        // Records lie back to back: one that ran into the next record, or into the index, is
        // not one. This also keeps the work linear in the file size.
        auto next = recordStarts.upper_bound(position);
        auto limit = next == recordStarts.end() ? bytes.size() : static_cast<std::size_t>(*next);
        auto topic = readTopic(bytes.substr(0, limit), position, format);
        if (!topic) {
          consistent = false;
          break;
        }
        topics.emplace(position, std::move(*topic));
      }
      if (consistent) {
        result.file.format_ = format;
        result.file.topics_ = std::move(topics);
        return result;
      }
    }
    result.file = HelpFile{};
    result.error = HelpFileError::BadTopic;
    return result;
  }
};

const HelpTopic& HelpFile::topic(std::int64_t context) const {
  if (context < 0 || static_cast<std::uint64_t>(context) >= index_.size()) return noHelpTopic();
  auto position = index_[static_cast<std::size_t>(context)];
  if (position <= 0) return noHelpTopic();
  auto found = topics_.find(position);
  return found == topics_.end() ? noHelpTopic() : found->second;
}

HelpReadResult readHelpFile(std::string_view bytes) { return HelpFileParser::read(bytes); }

}  // namespace quintava
