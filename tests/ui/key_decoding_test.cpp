// The decoding of what the framework's parser gives up on: Esc Esc, unknown sequences, Alt keys,
// text, and bytes that end in the middle of a key.
#include <gtest/gtest.h>

#include "ui/key_decoding.h"

namespace quintava {
namespace {

using finalcut::FKey;

TEST(KeyDecoding, EachByteStringGivesItsKeys) {
  const auto alt = [](char c) { return static_cast<FKey>(static_cast<std::uint32_t>(FKey::Meta_offset) + c); };
  const struct {
    const char* bytes;
    std::vector<FKey> keys;
  } cases[] = {
      {"\033\033[15~", {FKey::Escape, FKey::F5}},
      {"\033\033\033OS", {FKey::Escape, FKey::Escape, FKey::F4}},
      {"\033[99~\033[14~", {FKey::F4}},          // the unknown one dropped, the next one kept
      {"\033[1;5Zx", {static_cast<FKey>('x')}},  // parameters and all
      {"\033[4~\033[1~", {FKey::End, FKey::Home}},
      {"\033[[E\033[21~", {FKey::F5, FKey::F10}},  // the Linux console's F5, VT220's F10
      {"\033y\033OS", {alt('y'), FKey::F4}},
      {"ab\r\x7f", {static_cast<FKey>('a'), static_cast<FKey>('b'), FKey::Enter, FKey::Backspace}},
      {"\xc3\xa9", {static_cast<FKey>(0xE9)}},
  };
  for (const auto& c : cases) {
    const auto keys = decodeKeys(c.bytes);
    ASSERT_TRUE(keys.has_value()) << c.bytes + 1;
    EXPECT_EQ(*keys, c.keys) << c.bytes + 1;
  }
  // Cut off: more is coming, nothing is decoded yet.
  for (const char* partial : {"\033", "x\033[1", "\033O", "\xc3"}) EXPECT_FALSE(decodeKeys(partial).has_value()) << partial;
}

TEST(KeyDecoding, TheParserIsStuckOnlyWhereItCannotGoOn) {
  EXPECT_TRUE(parserStuckAt("\033\033[15~"));
  EXPECT_TRUE(parserStuckAt("\033[99~x"));
  EXPECT_FALSE(parserStuckAt("\033[15~"));  // known: the framework reads it
  EXPECT_FALSE(parserStuckAt("\033[1"));    // not complete yet
  EXPECT_FALSE(parserStuckAt("\033[<0;1;1M"));  // a mouse report
  EXPECT_FALSE(parserStuckAt("x"));
}

}  // namespace
}  // namespace quintava
