/*
 * Serializes help contents with 32-bit fields: a blank header, the topics back to back, then the
 * index. The header is filled in at the end, because the index position and total length are known
 * only then.
 */
#include "help/help_writer.h"

#include <string_view>

#include "help/help_file.h"

namespace quintava {

namespace {

void putU8(std::string& out, std::uint8_t value) { out.push_back(static_cast<char>(value)); }

void putU16(std::string& out, std::uint16_t value) {
  putU8(out, static_cast<std::uint8_t>(value));
  putU8(out, static_cast<std::uint8_t>(value >> 8));
}

// Low byte first, shifted as unsigned bits; -1 becomes four 0xFF bytes.
void putI32(std::string& out, std::int32_t value) {
  auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) putU8(out, static_cast<std::uint8_t>(bits >> (8 * i)));
}

// Overwrites four bytes that must already exist in out, leaving its size unchanged.
void setI32(std::string& out, std::size_t at, std::int32_t value) {
  auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void putObjectStart(std::string& out, std::string_view className) {
  putU8(out, 0x02);
  putU8(out, '[');
  putU8(out, static_cast<std::uint8_t>(className.size()));
  out += className;
}

}  // namespace

std::string writeHelpFile(const HelpContents& contents) {
  // The reserved header puts the first topic at position 12, so no topic has position 0, which
  // HelpFile::topic takes as no help.
  std::string out(kHelpHeaderSize, '\0');
  std::vector<std::int32_t> positions;
  for (const auto& topic : contents.topics) {
    positions.push_back(static_cast<std::int32_t>(out.size()));
    putObjectStart(out, "THelpTopic");
    putI32(out, static_cast<std::int32_t>(topic.paragraphs.size()));
    for (const auto& paragraph : topic.paragraphs) {
      // The length field has 16 bits, so a paragraph holds at most 65535 bytes.
      putU16(out, static_cast<std::uint16_t>(paragraph.text.size()));
      putI32(out, paragraph.wrap ? 1 : 0);
      out += paragraph.text;
    }
    putI32(out, static_cast<std::int32_t>(topic.crossRefs.size()));
    for (const auto& ref : topic.crossRefs) {
      putI32(out, ref.target);
      putI32(out, ref.offset);
      putU8(out, ref.length);
    }
    putU8(out, ']');
  }

  const auto indexPos = static_cast<std::int32_t>(out.size());
  putObjectStart(out, "THelpIndex");
  putU16(out, static_cast<std::uint16_t>(contents.indexTopic.size()));
  for (auto topicNumber : contents.indexTopic) {
    // A context whose topic number is out of range gets -1 and so reads back as no help. Several
    // contexts may name one topic and then share its position.
    bool known = topicNumber >= 0 && static_cast<std::size_t>(topicNumber) < positions.size();
    putI32(out, known ? positions[static_cast<std::size_t>(topicNumber)] : -1);
  }
  putU8(out, ']');

  setI32(out, 0, static_cast<std::int32_t>(kHelpSignature));
  // The stored length leaves out the first 8 bytes, the signature and this field.
  setI32(out, 4, static_cast<std::int32_t>(out.size() - 8));
  setI32(out, 8, indexPos);
  return out;
}

}  // namespace quintava
