#include "ui/key_decoding.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace quintava {

using namespace finalcut;

namespace {

constexpr char kEsc = '\033';
constexpr char kNeverSent[] = "\033[?99z";  // fits the framework's 8 bytes with its end

struct CommonKey {
  FKey key;
  const char* bytes;
};

// xterm, VT220, rxvt, the Linux console, PuTTY and tmux between them.
constexpr CommonKey kCommonKeys[] = {
    {FKey::Up, "\033[A"},        {FKey::Down, "\033[B"},      {FKey::Right, "\033[C"},
    {FKey::Left, "\033[D"},      {FKey::Up, "\033OA"},        {FKey::Down, "\033OB"},
    {FKey::Right, "\033OC"},     {FKey::Left, "\033OD"},      {FKey::Home, "\033[H"},
    {FKey::End, "\033[F"},       {FKey::Home, "\033OH"},      {FKey::End, "\033OF"},
    {FKey::Home, "\033[1~"},     {FKey::End, "\033[4~"},      {FKey::Home, "\033[7~"},
    {FKey::End, "\033[8~"},      {FKey::Insert, "\033[2~"},   {FKey::Del_char, "\033[3~"},
    {FKey::Page_up, "\033[5~"},  {FKey::Page_down, "\033[6~"}, {FKey::F1, "\033OP"},
    {FKey::F2, "\033OQ"},        {FKey::F3, "\033OR"},        {FKey::F4, "\033OS"},
    {FKey::F1, "\033[11~"},      {FKey::F2, "\033[12~"},      {FKey::F3, "\033[13~"},
    {FKey::F4, "\033[14~"},      {FKey::F1, "\033[[A"},       {FKey::F2, "\033[[B"},
    {FKey::F3, "\033[[C"},       {FKey::F4, "\033[[D"},       {FKey::F5, "\033[[E"},
    {FKey::F5, "\033[15~"},      {FKey::F6, "\033[17~"},      {FKey::F7, "\033[18~"},
    {FKey::F8, "\033[19~"},      {FKey::F9, "\033[20~"},      {FKey::F10, "\033[21~"},
    {FKey::F11, "\033[23~"},     {FKey::F12, "\033[24~"},
    // With Shift and with Ctrl. xterm (tmux, PuTTY, most others): CSI 1;2 and CSI 1;5 before the
    // letter, ;2 and ;5 before the tilde; the VT220 forms of Home and End take the same.
    {FKey::Shift_up, "\033[1;2A"},      {FKey::Shift_down, "\033[1;2B"},
    {FKey::Shift_right, "\033[1;2C"},   {FKey::Shift_left, "\033[1;2D"},
    {FKey::Shift_home, "\033[1;2H"},    {FKey::Shift_end, "\033[1;2F"},
    {FKey::Shift_home, "\033[1;2~"},    {FKey::Shift_end, "\033[4;2~"},
    {FKey::Shift_insert, "\033[2;2~"},  {FKey::Shift_del_char, "\033[3;2~"},
    {FKey::Shift_page_up, "\033[5;2~"}, {FKey::Shift_page_down, "\033[6;2~"},
    {FKey::Ctrl_up, "\033[1;5A"},       {FKey::Ctrl_down, "\033[1;5B"},
    {FKey::Ctrl_right, "\033[1;5C"},    {FKey::Ctrl_left, "\033[1;5D"},
    {FKey::Ctrl_home, "\033[1;5H"},     {FKey::Ctrl_end, "\033[1;5F"},
    {FKey::Ctrl_home, "\033[1;5~"},     {FKey::Ctrl_end, "\033[4;5~"},
    {FKey::Ctrl_insert, "\033[2;5~"},   {FKey::Ctrl_del_char, "\033[3;5~"},
    {FKey::Ctrl_page_up, "\033[5;5~"},  {FKey::Ctrl_page_down, "\033[6;5~"},
    // rxvt: Shift makes the arrows' letter small after CSI and ends the others in $; Ctrl makes it
    // small after SS3 and ends the others in ^.
    {FKey::Shift_up, "\033[a"},         {FKey::Shift_down, "\033[b"},
    {FKey::Shift_right, "\033[c"},      {FKey::Shift_left, "\033[d"},
    {FKey::Shift_home, "\033[7$"},      {FKey::Shift_end, "\033[8$"},
    {FKey::Shift_insert, "\033[2$"},    {FKey::Shift_del_char, "\033[3$"},
    {FKey::Shift_page_up, "\033[5$"},   {FKey::Shift_page_down, "\033[6$"},
    {FKey::Ctrl_up, "\033Oa"},          {FKey::Ctrl_down, "\033Ob"},
    {FKey::Ctrl_right, "\033Oc"},       {FKey::Ctrl_left, "\033Od"},
    {FKey::Ctrl_home, "\033[7^"},       {FKey::Ctrl_end, "\033[8^"},
    {FKey::Ctrl_insert, "\033[2^"},     {FKey::Ctrl_del_char, "\033[3^"},
    {FKey::Ctrl_page_up, "\033[5^"},    {FKey::Ctrl_page_down, "\033[6^"},
};

// The entries the framework reads, in the order it tries them: the common forms first, then what
// TERM's terminfo gave. Every slot holds a real entry (the framework matches empty ones).
FKeyMap::KeyCapMapType& extendedMap() {
  static FKeyMap::KeyCapMapType map{};
  return map;
}

bool built = false;

void build() {
  auto& map = extendedMap();
  std::size_t n = 0;
  for (const CommonKey& k : kCommonKeys)
    if (n < map.size()) map[n++] = {k.key, k.bytes, std::strlen(k.bytes), {}};
  // TERM's own after them, but for strings already there: the map has a fixed number of slots.
  const auto known = [&map, &n](const FKeyMap::KeyCapMap& entry) {
    const std::string_view s(entry.string, entry.length);
    for (std::size_t i = 0; i < n; ++i)
      if (std::string_view(map[i].string, map[i].length) == s) return true;
    return false;
  };
  for (const auto& entry : FKeyMap::getKeyCapMap())
    if (n < map.size() && entry.string != nullptr && entry.length > 0 && !known(entry)) map[n++] = entry;
  for (std::size_t i = n; i < map.size(); ++i) map[i] = map[0];
  built = true;
}

// The longest known key at the start of `bytes`, with its length; 0 when none.
std::size_t knownAt(std::string_view bytes, FKey& key) {
  if (!built) build();
  std::size_t best = 0;
  for (const auto& entry : extendedMap())
    if (entry.length > best && bytes.substr(0, entry.length) == std::string_view(entry.string, entry.length)) {
      best = entry.length;
      key = entry.num;
    }
  for (const auto& entry : FKeyMap::getKeyMap())
    if (entry.length > best && std::string_view(entry.string, entry.length) != kNeverSent &&
        bytes.substr(0, entry.length) == std::string_view(entry.string, entry.length)) {
      best = entry.length;
      key = entry.num;
    }
  return best;
}

// The length of a complete CSI (ESC [ params intermediates final) or SS3 (ESC O x) sequence at the
// start of `bytes`; 0 when there is none, std::string_view::npos when it is not complete yet.
std::size_t sequenceAt(std::string_view bytes) {
  if (bytes.size() < 2 || bytes[0] != kEsc) return 0;
  // A byte outside the final range (an Esc typed next) ends no sequence: it is a key of its own.
  const auto ends = [&bytes](std::size_t at) {
    if (bytes.size() <= at) return std::string_view::npos;
    return bytes[at] >= 0x40 && bytes[at] <= 0x7E ? at + 1 : 0;
  };
  if (bytes[1] == 'O') return ends(2);
  if (bytes[1] != '[') return 0;
  // The Linux console's F1-F5: ESC [ [ A .. ESC [ [ E.
  if (bytes.size() >= 3 && bytes[2] == '[') return ends(3);
  std::size_t i = 2;
  while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
  // rxvt ends its shifted keys in '$' (ESC [ 2 $), elsewhere an intermediate byte.
  const bool digitsOnly = i > 2 && bytes.substr(2, i - 2).find_first_not_of("0123456789") == std::string_view::npos;
  if (digitsOnly && i < bytes.size() && bytes[i] == '$') return i + 1;
  while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
  if (i >= bytes.size()) return std::string_view::npos;
  return bytes[i] >= 0x40 && bytes[i] <= 0x7E ? i + 1 : 0;
}

constexpr std::uint32_t kBackspaceByte = 0x08;  // some terminals' Backspace (Ctrl-H)

// A character typed on its own, as the framework reads it: DEL is Backspace.
FKey keyOfCharacter(std::uint32_t code) { return code == 0x7F ? FKey::Backspace : static_cast<FKey>(code); }

bool mouseReportAt(std::string_view bytes) {
  return bytes.substr(0, 3) == "\033[M" || bytes.substr(0, 3) == "\033[<";
}

// One UTF-8 character: its code point and length; 0 for a byte that starts none, npos when cut off.
std::size_t utf8At(std::string_view bytes, std::uint32_t& code) {
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  const std::size_t n = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0) return 0;
  // A lead byte the next bytes do not continue (Latin-1 text, noise) starts none: were it waited
  // on, the key after it (Esc) would be taken into a character.
  for (std::size_t i = 1; i < std::min(n, bytes.size()); ++i)
    if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return 0;
  if (bytes.size() < n) return std::string_view::npos;
  code = n == 1 ? b0 : b0 & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) code = (code << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  return n;
}

}  // namespace

void extendKeyMap() {
  // The framework reads ESC ESC [ 1 5 ~ as Alt-F5 (rxvt's way): Esc and then F5 are meant far
  // more often. Its Alt forms of sequences are given a string no terminal sends, and ESC ESC
  // reaches decodeKeys instead.
  for (auto& entry : FKeyMap::getKeyMap())
    if (entry.length >= 2 && entry.string[0] == kEsc && entry.string[1] == kEsc) {
      std::memcpy(entry.string, kNeverSent, sizeof kNeverSent);
      entry.length = sizeof kNeverSent - 1;
    }
  build();
  FKeyboard::getInstance().setTermcapMap(extendedMap());
}

bool parserStuckAt(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes[0] == kEsc && bytes[1] == kEsc) return true;
  if (mouseReportAt(bytes)) return false;
  FKey known{};
  // ESC and a byte no map has (Alt-Backspace is ESC DEL): the framework waits on it for ever.
  if (bytes.size() >= 2 && bytes[0] == kEsc && bytes[1] != '[' && bytes[1] != 'O' && knownAt(bytes, known) == 0)
    return true;
  // A complete sequence counts as known only when a key's string is all of it ("ESC [" alone is
  // Alt-[ to the framework, which would take the rest for text).
  const std::size_t n = sequenceAt(bytes);
  FKey key{};
  return n != 0 && n != std::string_view::npos && knownAt(bytes, key) != n;
}

std::optional<std::vector<FKey>> decodeKeys(std::string_view bytes, bool nothingMore) {
  std::vector<FKey> keys;
  // Bytes that end in the middle of a key: wait for the rest, or once nothing more comes, go.
  const auto cutOff = [&keys, nothingMore]() -> std::optional<std::vector<FKey>> {
    if (!nothingMore) return std::nullopt;
    return keys;
  };
  while (!bytes.empty()) {
    FKey key{};
    if (bytes[0] == kEsc) {
      if (bytes.size() == 1) {  // a lone Esc, or the start of what comes next
        if (nothingMore) keys.push_back(FKey::Escape);
        return cutOff();
      }
      if (bytes[1] == kEsc) {  // ESC ESC: Esc, and the second starts the next key
        keys.push_back(FKey::Escape);
        bytes.remove_prefix(1);
        continue;
      }
      if (mouseReportAt(bytes)) return cutOff();  // the framework's own business
      const std::size_t sequence = sequenceAt(bytes);
      if (sequence == std::string_view::npos) return cutOff();
      const std::size_t known = knownAt(bytes, key);
      if (sequence > 0) {
        if (known == sequence) keys.push_back(key);
        bytes.remove_prefix(sequence);  // a complete sequence nobody knows is dropped whole
        continue;
      }
      if (known > 0) {
        keys.push_back(key);
        bytes.remove_prefix(known);
        continue;
      }
      // ESC and a character: the character with Alt.
      std::uint32_t code = 0;
      const std::size_t n = utf8At(bytes.substr(1), code);
      if (n == std::string_view::npos) return cutOff();
      if (n == 1 && ((code >= 0x20 && code <= 0x7F) || code == kBackspaceByte))
        keys.push_back(static_cast<FKey>(static_cast<std::uint32_t>(FKey::Meta_offset) + code));
      bytes.remove_prefix(1 + (n == 0 ? 1 : n));
      continue;
    }
    std::uint32_t code = 0;
    const std::size_t n = utf8At(bytes, code);
    if (n == std::string_view::npos) return cutOff();
    if (n == 0) {
      bytes.remove_prefix(1);
      continue;
    }
    if (code == '\r' || code == '\n') keys.push_back(FKey::Enter);
    else keys.push_back(keyOfCharacter(code));
    bytes.remove_prefix(n);
  }
  return keys;
}

std::optional<FKey> characterOfAltKey(FKey key) {
  if (static_cast<std::uint32_t>(key) < static_cast<std::uint32_t>(FKey::Meta_offset)) return std::nullopt;
  const auto code = static_cast<std::uint32_t>(key) - static_cast<std::uint32_t>(FKey::Meta_offset);
  // Esc and Enter, or Esc and Tab, typed together read as Alt with that key.
  if (code == '\r' || code == '\n') return FKey::Return;
  if (code == '\t') return FKey::Tab;
  if ((code < 0x20 || code > 0x7F) && code != kBackspaceByte) return std::nullopt;
  return keyOfCharacter(code);
}

}  // namespace quintava
