#pragma once
// The keys of undo and redo, on the main screen and in the overview: Alt-Backspace (terminals send
// ESC DEL or ESC BS) undoes, Ctrl-Y redoes. Ctrl-Z stays suspend.
#include <final/final.h>

#include <cstdint>

namespace quintava {

constexpr auto kUndoKey = static_cast<finalcut::FKey>(static_cast<std::uint32_t>(finalcut::FKey::Meta_offset) + 0x7F);
constexpr auto kUndoKeyToo = static_cast<finalcut::FKey>(static_cast<std::uint32_t>(finalcut::FKey::Meta_offset) + 0x08);
constexpr auto kRedoKey = static_cast<finalcut::FKey>(0x19);  // Ctrl-Y

inline bool isUndoKey(finalcut::FKey key) { return key == kUndoKey || key == kUndoKeyToo; }
inline bool isRedoKey(finalcut::FKey key) { return key == kRedoKey; }

}  // namespace quintava
