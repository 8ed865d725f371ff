// The colours of the play field's tiles and backgrounds, in two sets: the game's own (dark
// glass tiles on night skies that warm with the stars) and a high-contrast one for players who
// need it: flat tiles on near black, chosen so every kind of tile stays apart from the others
// and from the background under protanopia, deuteranopia and tritanopia as well (white short
// tiles, blue long tiles with a yellow hold bar, orange bonus tiles). Depends on engine/core.
#pragma once

#include <array>

#include "engine/core/math.h"

namespace tonkerel {

// What the player chose for the play field's look.
struct PlayStyle {
    bool highContrast = false;
    // No pops, growing rings, sparks or flying coins: fades only.
    bool reducedMotion = false;
    bool operator==(const PlayStyle&) const = default;
};

struct PlayPalette {
    struct Pair {
        engine::Color top;
        engine::Color bottom;
    };
    // One sky per star level.
    std::array<Pair, 4> backgrounds;
    Pair shortTile;
    Pair longTile;
    Pair stripe;
    Pair holdBar;
    Pair bonusTile;
    engine::Color coin;

    static const PlayPalette& normal();
    static const PlayPalette& highContrast();
    static const PlayPalette& of(const PlayStyle& style) {
        return style.highContrast ? highContrast() : normal();
    }
};

}  // namespace tonkerel
