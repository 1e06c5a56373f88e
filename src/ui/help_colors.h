#pragma once
// The help window's colours, in one place.
#include <final/final.h>

namespace quintava::help_colors {

using finalcut::FColor;

constexpr FColor kFrameFg = FColor::White;  // frame white on cyan
constexpr FColor kFrameBg = FColor::Cyan;
constexpr FColor kBarFg = FColor::Cyan;     // scroll bars cyan on blue
constexpr FColor kBarBg = FColor::Blue;
constexpr FColor kTextFg = FColor::Black;   // text black on cyan
constexpr FColor kTextBg = FColor::Cyan;
constexpr FColor kRefFg = FColor::Yellow;   // cross references yellow on cyan
constexpr FColor kRefBg = FColor::Cyan;
constexpr FColor kSelectedFg = FColor::Yellow;  // the selected one yellow on blue
constexpr FColor kSelectedBg = FColor::Blue;

}  // namespace quintava::help_colors
