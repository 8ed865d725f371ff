// The colours every menu screen shares, so the song list, its cells, the shop, the unlock card
// and the menu's bars read as one place.
#pragma once

#include "engine/ui/ui_builder.h"

namespace tonkerel::menu_palette {

using engine::Color;
using engine::rgb;

// The backdrop, top to bottom.
inline constexpr Color kBackTop = rgb(46, 54, 122);
inline constexpr Color kBackMiddle = rgb(34, 40, 96);
inline constexpr Color kBackBottom = rgb(12, 14, 38);
// Bright controls and their text.
inline constexpr Color kCyan = rgb(112, 244, 255);
inline constexpr Color kCyanDeep = rgb(28, 160, 214);
inline constexpr Color kGold = rgb(255, 214, 102);
inline constexpr Color kGoldDeep = rgb(232, 142, 40);
inline constexpr Color kInk = rgb(12, 24, 44);
// Quiet controls: frosted glass with a light rim.
inline constexpr Color kGlass = rgb(255, 255, 255, 0.10f);
inline constexpr Color kGlassEdge = rgb(255, 255, 255, 0.35f);

}  // namespace tonkerel::menu_palette
