// The decoding of what the framework's parser gives up on: Esc Esc, unknown sequences, Alt keys,
// text, and bytes that end in the middle of a key; and the common forms of the keys as the
// framework's own parser reads them with the map it is given.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <string>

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
      {"\033O\033OS", {alt('O'), FKey::F4}},  // Alt-O, then an Esc that starts F4
      {"\xf1" "A;", {static_cast<FKey>('A'), static_cast<FKey>(';')}},  // a lead byte nothing continues
  };
  for (const auto& c : cases) {
    const auto keys = decodeKeys(c.bytes);
    ASSERT_TRUE(keys.has_value()) << c.bytes + 1;
    EXPECT_EQ(*keys, c.keys) << c.bytes + 1;
  }
  // Cut off: more is coming, nothing is decoded yet.
  for (const char* partial : {"\033", "x\033[1", "\033O", "\xc3", "\xf1" "A;\033", "\033[[\033"})
    EXPECT_FALSE(decodeKeys(partial).has_value()) << partial;
  // Once nothing more has come, a last Esc is Esc, and a key cut off at the end is dropped alone.
  EXPECT_EQ(decodeKeys("\033\177\033", true), (std::vector<FKey>{alt('\177'), FKey::Escape}));
  EXPECT_EQ(decodeKeys("\033\033", true), (std::vector<FKey>{FKey::Escape, FKey::Escape}));
  EXPECT_EQ(decodeKeys("\033\033[1", true), (std::vector<FKey>{FKey::Escape}));
}

TEST(KeyDecoding, AnAltKeyReadAsEscAndItsCharacter) {
  const auto alt = [](std::uint32_t c) { return static_cast<FKey>(static_cast<std::uint32_t>(FKey::Meta_offset) + c); };
  EXPECT_EQ(characterOfAltKey(alt('a')), static_cast<FKey>('a'));
  EXPECT_EQ(characterOfAltKey(alt('S')), static_cast<FKey>('S'));
  EXPECT_EQ(characterOfAltKey(alt(0x7F)), FKey::Backspace);  // Alt-Backspace, ESC DEL
  EXPECT_EQ(characterOfAltKey(alt(0x08)), static_cast<FKey>(0x08));
  EXPECT_EQ(characterOfAltKey(FKey::Meta_enter), FKey::Return);  // Esc Enter in one burst
  EXPECT_EQ(characterOfAltKey(alt('\r')), FKey::Return);
  EXPECT_EQ(characterOfAltKey(FKey::Meta_tab), FKey::Tab);
  for (FKey other : {static_cast<FKey>('a'), FKey::Escape, FKey::F5, FKey::Meta_left, FKey::Ctrl_insert})
    EXPECT_FALSE(characterOfAltKey(other).has_value()) << static_cast<std::uint32_t>(other);
}

TEST(KeyDecoding, TheParserIsStuckOnlyWhereItCannotGoOn) {
  EXPECT_TRUE(parserStuckAt("\033\033[15~"));
  EXPECT_TRUE(parserStuckAt("\033[99~x"));
  EXPECT_FALSE(parserStuckAt("\033[15~"));  // known: the framework reads it
  EXPECT_FALSE(parserStuckAt("\033[1"));    // not complete yet
  EXPECT_FALSE(parserStuckAt("\033[<0;1;1M"));  // a mouse report
  EXPECT_FALSE(parserStuckAt("x"));
  EXPECT_TRUE(parserStuckAt("\033\177\033"));  // Alt-Backspace, then Esc
}

// The framework's parser reading `bytes` from a pipe in place of the terminal, with the map that
// extendKeyMap() gives it (no terminfo is loaded here: only the common forms and its own known keys).
class FrameworkParser : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe(pipe_), 0);
    savedStdin_ = ::dup(STDIN_FILENO);
    ::dup2(pipe_[0], STDIN_FILENO);
    auto& kb = finalcut::FKeyboard::getInstance();
    kb.setPressCommand(finalcut::FKeyboardCommand{[this] { keys_.push_back(finalcut::FKeyboard::getInstance().getKey()); }});
    extendKeyMap();
  }
  void TearDown() override {
    finalcut::FKeyboard::getInstance().clearKeyBuffer();
    ::dup2(savedStdin_, STDIN_FILENO);
    ::close(savedStdin_);
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }
  std::vector<FKey> parse(const std::string& bytes) {
    auto& kb = finalcut::FKeyboard::getInstance();
    keys_.clear();
    kb.clearKeyBuffer();
    EXPECT_EQ(::write(pipe_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    pollfd in{pipe_[0], POLLIN, 0};
    while (::poll(&in, 1, 0) > 0) kb.fetchKeyCode();
    while (kb.hasDataInQueue()) kb.processQueuedInput();  // one key a call
    return keys_;
  }
  int pipe_[2] = {-1, -1};
  int savedStdin_ = -1;
  std::vector<FKey> keys_;
};

TEST_F(FrameworkParser, ReadsShiftCtrlAndAltWithTheEditingKeysInEachCommonForm) {
  const struct {
    FKey key;
    std::vector<const char*> forms;  // xterm, then VT220, then rxvt
  } cases[] = {
      {FKey::Shift_left, {"\033[1;2D", "\033[d"}},
      {FKey::Shift_right, {"\033[1;2C", "\033[c"}},
      {FKey::Shift_up, {"\033[1;2A", "\033[a"}},
      {FKey::Shift_down, {"\033[1;2B", "\033[b"}},
      {FKey::Shift_home, {"\033[1;2H", "\033[1;2~", "\033[7$"}},
      {FKey::Shift_end, {"\033[1;2F", "\033[4;2~", "\033[8$"}},
      {FKey::Shift_insert, {"\033[2;2~", "\033[2$"}},
      {FKey::Shift_del_char, {"\033[3;2~", "\033[3$"}},
      {FKey::Ctrl_left, {"\033[1;5D", "\033Od"}},
      {FKey::Ctrl_right, {"\033[1;5C", "\033Oc"}},
      {FKey::Ctrl_up, {"\033[1;5A", "\033Oa"}},
      {FKey::Ctrl_down, {"\033[1;5B", "\033Ob"}},
      {FKey::Ctrl_home, {"\033[1;5H", "\033[1;5~", "\033[7^"}},
      {FKey::Ctrl_end, {"\033[1;5F", "\033[4;5~", "\033[8^"}},
      {FKey::Ctrl_insert, {"\033[2;5~", "\033[2^"}},
      {FKey::Ctrl_del_char, {"\033[3;5~", "\033[3^"}},
      {FKey::Meta_left, {"\033[1;3D"}},  // Alt: the overview's move of the chosen steps
      {FKey::Meta_right, {"\033[1;3C"}},
  };
  for (const auto& c : cases)
    for (const char* form : c.forms) {
      const std::vector<FKey> one{c.key}, two{c.key, c.key};
      EXPECT_EQ(parse(form), one) << form + 1;
      EXPECT_EQ(parse(std::string(form) + form), two) << form + 1 << " twice in one read";
      // Where the framework's parser stops (after an Esc), the same table decodes it.
      const auto afterEsc = decodeKeys(std::string("\033") + form + "x");
      ASSERT_TRUE(afterEsc.has_value()) << form + 1;
      EXPECT_EQ(*afterEsc, (std::vector<FKey>{FKey::Escape, c.key, static_cast<FKey>('x')})) << form + 1;
    }
}

}  // namespace
}  // namespace quintava
