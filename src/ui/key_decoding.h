#pragma once
// Keys however the terminal encodes them, whatever TERM says (as vim, mc and nano read them): the
// common forms of the cursor keys, Home, End, Page Up/Down, Insert, Delete (also with Shift or Ctrl)
// and F1-F12 join the framework's map of TERM's own. And where the framework's parser stops at the head of its buffer
// for good (ESC ESC, a complete sequence no map knows), the buffer is decoded here instead, so that
// ESC ESC is Esc and then the rest, and an unknown sequence never eats the keys after it.
#include <final/final.h>

#include <optional>
#include <string_view>
#include <vector>

namespace quintava {

// Gives the framework its map of TERM's keys with the common forms in front. Call once the
// terminal is set up.
void extendKeyMap();

// The keys `bytes` hold, decoded with the same maps; nothing when the bytes end in the middle of a
// key (more is coming; a last Esc on its own may start what comes next). An unknown complete escape
// sequence is dropped whole. Once the wait for more is over, `nothingMore` makes a last lone Esc
// the Esc key and drops a key cut off at the end (or a mouse report, which is the framework's).
std::optional<std::vector<finalcut::FKey>> decodeKeys(std::string_view bytes, bool nothingMore = false);

// The key an Alt key is when its Esc is read as a key of its own (Alt-a: a; Alt-Backspace:
// Backspace); nothing for other keys. Terminals send Alt and a character as Esc and it.
std::optional<finalcut::FKey> characterOfAltKey(finalcut::FKey key);

// Whether the framework's parser is stuck at the head of `bytes`: ESC ESC, or a complete escape
// sequence that no map knows.
bool parserStuckAt(std::string_view bytes);

}  // namespace quintava
