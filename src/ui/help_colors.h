#pragma once
// The help window's colours, in one place: with 16 colours yellow references on cyan; with eight,
// where yellow is brown and white is grey, pairs that stay readable.
#include <final/final.h>

#include "ui/theme.h"

namespace quintava {

struct HelpColors {
  finalcut::FColor frameFg, frameBg;        // the frame
  finalcut::FColor barFg, barBg;            // the scroll bars
  finalcut::FColor textFg, textBg;          // the text
  finalcut::FColor refFg, refBg;            // a cross reference
  finalcut::FColor selectedFg, selectedBg;  // the selected one
};

namespace help_colors {
using finalcut::FColor;
inline constexpr HelpColors kSixteen{FColor::White, FColor::Cyan, FColor::Cyan,   FColor::Blue,
                                     FColor::Black, FColor::Cyan, FColor::Yellow, FColor::Cyan,
                                     FColor::Yellow, FColor::Blue};
inline constexpr HelpColors kEight{FColor::Black, FColor::Cyan, FColor::Cyan, FColor::Blue,
                                   FColor::Black, FColor::Cyan, FColor::Blue, FColor::Cyan,
                                   FColor::LightGray, FColor::Blue};
}  // namespace help_colors

inline const HelpColors& helpColors() { return eightColours() ? help_colors::kEight : help_colors::kSixteen; }

}  // namespace quintava
