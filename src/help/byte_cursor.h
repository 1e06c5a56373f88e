#pragma once
// A read position in a byte buffer that can never move outside it: every read says whether the
// bytes were there, so a count or size read from a file is trusted only as far as the file goes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quintava {

class ByteCursor {
 public:
  explicit ByteCursor(std::string_view bytes) : bytes_(bytes) {}

  // Moves to an absolute position; false (and no move) when it is not inside the buffer.
  bool seek(std::int64_t position) {
    if (position < 0 || static_cast<std::uint64_t>(position) > bytes_.size()) return false;
    pos_ = static_cast<std::size_t>(position);
    return true;
  }

  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return bytes_.size() - pos_; }

  std::optional<std::uint8_t> u8() {
    if (remaining() < 1) return std::nullopt;
    return static_cast<std::uint8_t>(bytes_[pos_++]);
  }

  std::optional<std::uint16_t> u16() {
    auto value = little(2);
    if (!value) return std::nullopt;
    return static_cast<std::uint16_t>(*value);
  }

  std::optional<std::int16_t> i16() {
    auto value = little(2);
    if (!value) return std::nullopt;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(*value));
  }

  std::optional<std::int32_t> i32() {
    auto value = little(4);
    if (!value) return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
  }

  std::optional<std::string_view> bytes(std::size_t count) {
    if (remaining() < count) return std::nullopt;
    auto view = bytes_.substr(pos_, count);
    pos_ += count;
    return view;
  }

 private:
  std::optional<std::uint32_t> little(std::size_t width) {
    if (remaining() < width) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
      value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += width;
    return value;
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
};

}  // namespace quintava
